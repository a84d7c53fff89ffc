#pragma once
// What the layout tests share: English labels, a temporary user data folder, the program folder
// with the built-in layouts, and a small schedule whose activities the built-in filters sort.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "layouts/view_set.h"
#include "loading/xer/xer_document.h"
#include "loading/xer/xer_test_support.h"
#include "platform/paths.h"
#include "test_files.h"

namespace kestrel::view::testing {

namespace fs = std::filesystem;

// The file helpers every test program shares.
using kestrel::test::Fixture;
using kestrel::test::ReadFile;
using kestrel::test::TempFolder;
using kestrel::test::WriteFile;

/// The test executable's folder, which holds Layouts/ (copied there by the build).
inline fs::path ProgramFolder() { return platform::ProgramFolder(); }

// Loaded documents, failing the test when they do not load.
using document::LoadFixture;
using document::LoadXer;

/// Ten activities covering the built-in filters (codes A1 to A10, see the .cpp), two resources
/// (ENG and its child ENG2) assigned to A2, A6 and A8, a calendar of 8 hours per day,
/// relationships with lags, a what-if WBS node holding A7 and A10, and the activity code type 5
/// "Phase" with A1 in DES (code 51) and A2 in BLD (code 52).
std::string SmallSchedule();

/// A view set over no folders, holding the small schedule.
std::unique_ptr<ViewSet> SmallViewSet();

}  // namespace kestrel::view::testing
