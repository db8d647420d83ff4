#include "host/windows/ComApartment.h"

#include <objbase.h>

// A failure leaves COM as it was; Qt initialises what it needs itself.
ComApartment::ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

ComApartment::~ComApartment() { CoUninitialize(); }
