#pragma once
// The data checker behind `emberfield --check-data`: loads every table of an assets folder and
// checks every cross-reference between tables, templates and the names the game itself uses.
//
// Prints one line per problem, "error: <file>: <record>: <key>: <message>" or "warning: ...", and a
// closing count. Numbers are checked against sane bounds too (spawn counts, pool sizes, weights,
// speeds, percentages), named in the message. Warnings are kept for what still plays: a missing
// template whose folder holds no templates at all (a family of content not made yet), unless strict. Returns 0 when there is no error, 1 otherwise.
// Puts the development log in quiet mode (info lines stay out of stderr).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class TableManager;

int RunDataCheck(const std::filesystem::path& assetsDir, bool strict, std::ostream& out);

// The same checks on tables already loaded from assetsDir (start-up): every error, "<file>:
// <record>: <key>: <problem>" each; empty when the game can run.
std::vector<std::string> FindDataErrors(TableManager& tables, const std::filesystem::path& assetsDir);
