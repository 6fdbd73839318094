// What a program running on a drawing reaches: its values, statements, files and commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "macro/MacroHost.h"
#include "store/StoreTypes.h"

// Serves one drawing to a running macro program from two sides: the host interface answers what an
// expression asks for, and the statement interface takes the statements, command lines and
// parameter lines the runner hands over. Both sides share the state kept here between calls, so
// what one statement sets can be read by a later SYS or SYS$. The drawing is held by reference and
// has to outlive this object.
class CTarvDoc;

// Bracket expressions of command and parameter lines replaced by their values (quote: string
// values in double quotes). A substitution that would pass 80 characters is left out.
void SubstituteBracketExpressions(std::string& text, VelmacroRunner& runner, bool quote);

class CDocMacroServices : public CMacroHost, public CMacroStatementHandler {
public:
    explicit CDocMacroServices(CTarvDoc& doc) : m_doc(doc) {}

    // CMacroHost
    double GetSysValue(VelmacroRunner& runner, int number) override;
    std::string GetSysText(VelmacroRunner& runner, int number) override;
    bool WorldToScreen(double x, double y, double z, double& screenX, double& screenY) override;
    int GetLayerFlags(int layer) override;
    int GetCurrentLayer() override;
    double GetArea(int index) override;
    double GetLength(int index) override;
    bool ParseLength(std::string_view text, double& value) override;
    void SetProgramRunning(int running) override;

    // CMacroStatementHandler
    int ExecuteStatementCode(VelmacroRunner& runner, int code, std::string& line,
                             int argumentStart) override;
    int RunCommandLine(VelmacroRunner& runner, std::string& line) override;
    int RunParameterLine(VelmacroRunner& runner, std::string& line) override;
    void EndRun(VelmacroRunner& runner) override;

    // SYS(n) = x and SYS$(n) = s; values out of range are dropped.
    void SetSysValue(VelmacroRunner& runner, int number, double value);
    // Text that is too long is cut, not refused, for number 2 and for the text registers.
    void SetSysString(VelmacroRunner& runner, int number, const std::string& text);

    bool HasTextWindow() const { return m_textWindow; }
    int TextColumn() const { return m_column; }
    int TextRow() const { return m_row; }
    std::uint32_t TextForeground() const { return m_foreground; }
    std::uint32_t TextBackground() const { return m_background; }
    const std::string& RunnerText() const { return m_runnerText; }

private:
    int Input(VelmacroRunner& runner, const std::string& args);
    int Print(VelmacroRunner& runner, std::string args, bool message);
    int Open(VelmacroRunner& runner, const std::string& args);
    int Close(VelmacroRunner& runner, const std::string& args);
    int GetPut(VelmacroRunner& runner, const std::string& args, bool put);
    int SetPoint(VelmacroRunner& runner, const std::string& args);
    int PointVal(VelmacroRunner& runner, std::string args);
    int GetXY(VelmacroRunner& runner, std::string args);
    int Entity(VelmacroRunner& runner, const std::string& args);
    int GetAttr(VelmacroRunner& runner, const std::string& args);
    int PutAttr(VelmacroRunner& runner, const std::string& args);
    int Layer(VelmacroRunner& runner, const std::string& args);
    int SysAssign(VelmacroRunner& runner, const std::string& args, bool text);
    int TextWindowStatement(VelmacroRunner& runner, int code, const std::string& args);
    int AnyKey(VelmacroRunner& runner, std::string args);
    void CloseTextWindow();
    bool EntityNumber(VelmacroRunner& runner, double value, std::int32_t& index);

    CTarvDoc& m_doc;
    // The entity buffer that SYS 90 to 99 and SYS$ 1 and 92 read. Those numbers describe this
    // copy, not the drawing's current state, so it has to be filled before they mean anything.
    EntityRecord m_entity;
    // Read and written as SYS$(2), which keeps at most 80 characters of what is assigned.
    std::string m_runnerText;
    bool m_textWindow = false;
    int m_column = 1;
    int m_row = 1;
    // The low three bytes are the colour components, lowest byte first. The 0x02 in the top byte
    // is the same mark that SetSysValue puts on the application's colours.
    std::uint32_t m_foreground = 0x02000000;
    std::uint32_t m_background = 0x02ffffff;
};
