/*
 * Writes the lines of the Animator4 report session to WS->a4SessionFile: presentation commands get
 * the "p[VelkRpt]:pre " prefix, plain lines go out unchanged, and an axis text takes a fixed run
 * of four presentation commands.
 */
#include "reports/a4_commands.h"

#include <cstdio>
#include <string>

#include "control/records.h"
#include "reports/result_file.h"
#include "reports/text_escapes.h"

namespace a4 {

void Pre(const std::string &command) { std::fprintf(WS->a4SessionFile, "p[VelkRpt]:pre %s\n", command.c_str()); }

void Pre(std::initializer_list<const char *> commands) {
    for (const char *command : commands) Pre(std::string(command));
}

void Plain(const std::string &line) {
    std::fputs(line.c_str(), WS->a4SessionFile);
    std::fputc('\n', WS->a4SessionFile);
}

std::string Text(const char *text) { return SessionName(text); }

std::string Printed(double value) {
    char text[kPrintResultBuffer];
    PrintResult(text, value);
    return text;
}

void AxisText(const char *axis, const char *object, const char *text, bool unit) {
    if (text == nullptr) return;
    Pre(std::string("use axi ") + axis);
    Pre(std::string("edi obj ") + object);
    // Text converts first, so a unit's brackets enclose the session form of the text.
    Pre(unit ? "set str [" + Text(text) + "]" : "set str " + Text(text));
    Pre("edi off");
}

}  // namespace a4
