// The main thread's COM apartment for the program's lifetime: single-threaded, as the shell's
// dialogs and drag and drop expect.
#pragma once

class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};
