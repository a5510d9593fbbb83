#pragma once
// The data checker behind `emberfield --check-data`: loads every table of an assets folder and
// checks every cross-reference between tables, templates and the names the game itself uses.
//
// Prints one line per problem, "error: <file>: <record>: <key>: <message>" or "warning: ...", and a
// closing count. A missing template whose folder holds no templates at all (a family of content
// not made yet) is a warning, unless strict. Returns 0 when there is no error, 1 otherwise.
// Puts the development log in quiet mode (info lines stay out of stderr).
#include <filesystem>
#include <ostream>

int RunDataCheck(const std::filesystem::path& assetsDir, bool strict, std::ostream& out);
