#pragma once
// The cleaning step between a configuration file's bytes and its words (XCmdLine::Split).
//
// A configuration file holds the words of a command line over any number of lines, with
// comments: a word that starts with "//" is switched off. Cleaning makes one line of it:
//   - tab, line feed and carriage return become one blank, dropped at the start of the output
//     and after a blank;
//   - a double quote flips the in-quotes state and is kept;
//   - "//" outside quotes starts a comment that runs to the next tab, line feed, carriage return
//     or blank outside quotes (quotes inside it flip the state as usual); the comment is dropped
//     and the character that ends it is handled as above. A comment so removes one word;
//   - everything else, blanks and "//" inside quotes included, is kept.
// Keeping "//" inside quotes lets a quoted value hold an address such as "http://host/".

#include <string>
#include <string_view>

std::string CleanConfigText(std::string_view text);
