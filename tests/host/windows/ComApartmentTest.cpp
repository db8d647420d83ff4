#include "host/windows/ComApartment.h"

#include <objbase.h>

#include <gtest/gtest.h>

TEST(ComApartment, IsSingleThreadedWhileItLivesAndReleasedAfter) {
    {
        const ComApartment apartment;
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        ASSERT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
        EXPECT_TRUE(type == APTTYPE_MAINSTA || type == APTTYPE_STA);
        // A second initialisation of another kind is refused while the apartment stands.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    }
    // Released: the thread may now join any apartment.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}
