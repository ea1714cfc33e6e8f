#pragma once
// The platform's message kinds: one readable table, "QelPlatformscripts/PlatformForms.table",
// from which the "data_forms" section of the matron configuration ("QelPlatformscripts:/
// MatronConfig.txt") is made, so that no form is ever written by hand; the configuration's other
// settings come from "QelPlatformscripts/Matron.txt" beside it. A line of the table:
//
//     [game] Kind [: Base] Field:Kind Field:Kind ...     # a comment runs to the line's end
//
// Field kinds are the short names Bool, Uint8, Uint16, Uint32, Uint64, Sint8, Sint16, Sint32,
// Sint64, Float32, Float64, String, Buffer, Vector and Page (a page). A base is a kind of an
// earlier line; a kind is given once and a field once per kind, inherited fields included. "game"
// marks a kind the game side takes by its name, which must derive from "AppletMsg".
//
// The lint loads the made file into a dictionary as the platform does, and fails on any report,
// on a kind a target binds that the file lacks, and on a game kind that does not derive from
// "AppletMsg".

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PlatformFormRow
{
    uint32_t uLine = 0;
    bool bGameMessage = false;
    std::string kind;
    std::string base;  // empty: none
    std::vector<std::pair<std::string, std::string>> fields;  // name, short kind name
};

// The rows of a table; false with "(<line>): <reason>" in error, for the producer to put after the
// source's name.
bool ReadPlatformFormsTable(std::string_view text, std::vector<PlatformFormRow>& rows, std::string& error);

namespace QelScript {
class Datum;
}

// The matron configuration's text: one wrapping entry holding the matron's other settings (the
// children of pSettings, under its name; "MatronConfig" without it) and then the "data_forms"
// section of the table's kinds, in table order. False with the error of ReadPlatformFormsTable, or
// ": <reason>" (settings that hold forms of their own among them).
bool CompilePlatformFormsTable(std::string_view text, std::string& bytes, std::string& error,
                               const QelScript::Datum* pSettings = nullptr);

// The producer of "MatronConfig.txt" from the table and the settings "Matron.txt" beside it.
bool ProducePlatformForms(const std::string& source, const std::string& folder, std::string& error,
                          std::vector<std::string>& inputs);

// Loads the configuration's "data_forms" into a dictionary as the platform does (its checks
// report what is wrong with a form) and reports a bound kind the forms lack and a kind the table
// marks "game" (or that the game takes by name and the table does not mark) that does not derive
// from "AppletMsg".
void CheckPlatformFormsConfig(const QelScript::Datum& config, const std::vector<PlatformFormRow>& rows);

// The checker of the staged matron configuration, given its table.
void CheckPlatformForms(const char* pszName, const char* pszSource);

// The checker of the platform's first configuration file ("scripts:/AppletConfig.txt"): the
// matron reads it, the matron's file and the switch's as it does when it opens (every report
// counts: a missing section or file, a missing "__switch_Mswin__", a faulty form), then resolves
// its own kinds and every bound kind, and reads the switch's "auto_bridge".
void CheckPlatformConfig(const char* pszName);
