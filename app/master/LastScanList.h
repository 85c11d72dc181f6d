#pragma once
// The scan list last opened or saved, kept in the profile as [SCANLIST] FILE=path so that the
// next start opens it again.
#include <QString>

#include "framework/Profile.h"

// The path kept; empty when none is.
QString LastScanList(const CProfile& profile);
// Keeps `path`, made absolute; false when the profile could not be written or would not give
// the same path back (one that ends in a blank or holds a line break).
bool KeepLastScanList(CProfile& profile, const QString& path);
