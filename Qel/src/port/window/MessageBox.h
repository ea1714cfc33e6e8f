#pragma once
// Stands in for the system's message box (error icon, no owner window): the caption and the text
// go to stderr, and on the SDL backend into SDL's simple message box as well, which waits for the
// player. Texts are UTF-8 and are shown as they are (no-break spaces included). Tests install a
// recorder in place of both.

#include <string>

namespace port {

using MessageBoxRecorder = void (*)(const std::string& caption, const std::string& text);

void ShowErrorMessageBox(const std::string& caption, const std::string& text);
// Null restores the real box. Answers the previous recorder.
MessageBoxRecorder SetMessageBoxRecorder(MessageBoxRecorder pfnRecorder);

}  // namespace port
