#pragma once
// The role table: the roles of the file as a tree with two columns, "Role ID" and "Role Name",
// built, painted and driven as the OBS table is; obs_table.h declares both.
//
//   RoleTableView table(document);
//   table.Rebuild();
//   table.Draw({0, 0, 600, 400});
#include "views/obs_table.h"
