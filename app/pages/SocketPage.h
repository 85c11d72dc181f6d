#pragma once
// The SOCKET page of the port settings sheet: two fields that nothing reads.
#include "framework/PropertySheet.h"

class CSocketPage : public CPropertyPage {
public:
    CSocketPage();
};
