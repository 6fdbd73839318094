// The default message sink (silent, answers IDOK) and the program's message box shortcut.
#include "platform/MessageSink.h"

namespace {

class SilentMessageSink : public MessageSink {
public:
    int ShowMessage(const std::string&, const std::string&, unsigned) override { return IDOK; }
    void Beep() override {}
};

SilentMessageSink g_silentSink;
MessageSink* g_sink = nullptr;

} // namespace

MessageSink& GetMessageSink()
{
    return g_sink ? *g_sink : g_silentSink;
}

void SetMessageSink(MessageSink* sink)
{
    g_sink = sink;
}

int TarvMessageBox(const std::string& text, unsigned style)
{
    return GetMessageSink().ShowMessage("Tarvendix 3-D", text, style);
}
