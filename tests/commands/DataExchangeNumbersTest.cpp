// The exchange of dialog and pane number fields: plain numbers, formulas, feet and inches
// and angles with their degree sign are read; anything else is refused with its message.
#include <gtest/gtest.h>

#include "commands/DataExchange.h"
#include "support/FakeMessageSink.h"

TEST(DataExchangeNumbers, FieldsReadFormulasAndRefuseTheRest)
{
    FakeMessageSink messages;
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"2.5", true, 2.5},       {"0.123456789", true, 0.123456789}, {"4*2+2", true, 10.0},
        {"[1/4]*8", true, 2.0},   {"90\xB0", true, 90.0},             {"(1+2)*(3+4)", true, 21.0},
        {"abc", false, 0},        {"2*", false, 0},                   {".", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ControlSet controls;
        controls[7].text = c.text;
        double wide = -1.0;
        float narrow = -1.0f;
        CDataExchange dx(controls, true);
        dx.Text(7, wide);
        EXPECT_EQ(!dx.Failed(), c.ok);
        CDataExchange dy(controls, true);
        dy.Text(7, narrow);
        EXPECT_EQ(!dy.Failed(), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(wide, c.value);
            EXPECT_FLOAT_EQ(narrow, float(c.value));
        } else {
            EXPECT_EQ(wide, -1.0); // a refused text leaves the value
            EXPECT_EQ(narrow, -1.0f);
        }
    }
    EXPECT_EQ(messages.Texts().size(), 2 * 4u); // one message per refused field
}
