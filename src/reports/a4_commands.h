// Line forms and number texts shared by the pages of the Animator4 report
// session. Every line goes to the session file that the frame opened
// (Workspace.a4SessionFile).
#pragma once

#include <initializer_list>
#include <string>

namespace a4 {

// A presentation command: "p[VelkRpt]:pre " + command + "\n".
void Pre(const std::string &command);
// Several presentation commands in order.
void Pre(std::initializer_list<const char *> commands);
// A plain line (viewer, reader and curve-creation commands) and its line end.
void Plain(const std::string &line);

// The title ("tit") or subtitle ("sub") of an axis ("1 1": x of the first
// plot) set to the text, in brackets for a unit; nothing for a null text.
void AxisText(const char *axis, const char *object, const char *text, bool unit);

// An outside text (name, description, label, unit, file name) as the session
// may carry it: the session-name function, a null text empty.
std::string Text(const char *text);
// A rating or weight as the reports print it (PrintResult).
std::string Printed(double value);

}  // namespace a4
