// The HPGL reader's lexer: character classes, transition and mnemonic tables, dispatch.
#include "exchange/HpglReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "doc/CTarvDoc.h"
#include "platform/CNumbers.h"
#include "platform/MessageSink.h"

namespace {

// Rows: classes 1 to 9; columns: lexer states 0 to 4.
constexpr int kTransition[9][5] = {
    {2, 2, -3, -1, -1},  // 1 letter
    {0, 0, 0, 4, 4},     // 2 digit, point
    {1, 1, 2, 3, -3},    // 3 separator
    {1, 1, -1, -1, -1},  // 4 ";"
    {1, 1, 0, 0, 0},     // 5 label terminator
    {0, 0, 0, 0, 0},     // 6 other
    {-9, -9, -9, -1, -1}, // 7 end of file
    {0, 0, 0, 4, -4},    // 8 "-"
    {0, -1, 0, 0, 0},    // 9 ESC
};

// An entry's position in this text is its command number, the one ExecuteHpglCommands switches on,
// so inserting or reordering entries renumbers those behind them. The first literal must keep its
// closing blank, since entries stand three characters apart.
constexpr std::string_view kMnemonics =
    "--AA AR CI CP DF DI DR DT EA ER EW FT IN IP IW LB LT PA PD PR PU RA RO RR SC SI SL SM SP SR "
    "TL UC WG XT YT AP PT LO PM EP FP CT";

// 26 x 26 letters to their index; built once from the text above.
struct MnemonicIndexTable {
    std::array<std::uint8_t, 26 * 26> index{};
    MnemonicIndexTable()
    {
        // AA at offset 2 gets (2 + 1) / 3 = 1 and PA at offset 53 gets 18, its case in the
        // dispatcher. Pairs that do not occur keep 0.
        for (std::size_t offset = 2; offset + 1 < kMnemonics.size(); offset += 3) {
            const int a = kMnemonics[offset] - 'A';
            const int b = kMnemonics[offset + 1] - 'A';
            index[static_cast<std::size_t>(a * 26 + b)] = static_cast<std::uint8_t>((offset + 1) / 3);
        }
    }
};

int ClassOf(int raw, int upper, int terminator)
{
    // Tested first because DT can make a letter or digit the terminator, which must then outrank
    // that character's usual class.
    if (raw == terminator)
        return 5;
    if (upper >= 'A' && upper <= 'Z')
        return 1;
    if ((raw >= '0' && raw <= '9') || raw == '.')
        return 2;
    if (raw == ',' || raw == ' ' || raw == '\t' || raw == '\r' || raw == '\n')
        return 3;
    if (raw == ';')
        return 4;
    if (raw == 26)
        return 7;
    if (raw == '-')
        return 8;
    if (raw == 27)
        return 9;
    return 6;
}

} // namespace

int CHpglReader::HpglMnemonicIndex(std::string_view mnemonic)
{
    static const MnemonicIndexTable table;
    // Whole entries only: a blank kept in the token never bridges two entries.
    if (mnemonic.size() != 2)
        return 0;
    const int a = mnemonic[0] - 'A';
    const int b = mnemonic[1] - 'A';
    if (a < 0 || a >= 26 || b < 0 || b >= 26)
        return 0;
    return table.index[static_cast<std::size_t>(a * 26 + b)];
}

// Sizes the work buffers before a byte is read, so a shortage of memory for them throws ahead of
// the first entity. m_param and m_polygon get one slot extra because they are used from index 1.
CHpglReader::CHpglReader(CTarvDoc& doc) : m_doc(doc)
{
    m_param.assign(kBatchLimit + 1, 0.0);
    m_path.reserve(kPathRoom);
    m_polygon.assign(kPolygonRoom + 1, Pt{});
    m_subPathEnds.reserve(kPolygonRoom);
    m_out.reserve(kPathRoom + 2);
    m_token.reserve(64);
}

// Delivers the next character through m_raw, m_upper and m_class. The class depends on
// m_terminator at the time of the call, so a terminator set by DT counts from the following
// character on.
void CHpglReader::ReadHpglChar()
{
    if (m_blockPos >= m_blockFill) {
        const int got = m_source ? m_source(m_block.data(), kBlockSize) : 0;
        // The block stays empty, so a further call asks the source again. Read does so when the
        // input ends inside a parameter list: the first class 7 runs the command, the second
        // leaves the loop.
        if (got <= 0) {
            m_blockPos = m_blockFill = 0;
            m_raw = m_upper = 0;
            m_class = 7;
            return;
        }
        m_blockFill = got > kBlockSize ? kBlockSize : got;
        m_blockPos = 0;
    }
    m_raw = m_block[static_cast<std::size_t>(m_blockPos++)];
    m_upper = (m_raw >= 'a' && m_raw <= 'z') ? m_raw - 'a' + 'A' : m_raw;
    m_class = ClassOf(m_raw, m_upper, m_terminator);
}

void CHpglReader::StoreParameter()
{
    // A list is cut when one value more arrives than fits: the 301st runs the command on the first
    // 300 and then becomes Param(1) of the next batch. Exactly 300 values are run once, uncut.
    if (m_paramCount >= kBatchLimit) {
        m_batchCut = true;
        ExecuteHpglCommands(m_command);
        m_batchCut = false;
        m_continued = true;
        m_paramCount = 0;
    }
    double value = 0.0;
    const char* first = m_token.data();
    const char* last = first + m_token.size();
    // Takes the longest leading number, so "1.2.3" yields 1.2. A lone "-" converts nothing and
    // repeats the last value, which may stem from an earlier command.
    const auto [end, ec] = std::from_chars(first, last, value);
    // A token that does not convert, or overflows, keeps the previous value.
    if (ec == std::errc() && end != first && std::isfinite(value))
        m_lastValue = value;
    m_param[static_cast<std::size_t>(++m_paramCount)] = m_lastValue;
}

// A non-negative table entry is simply the next state; a negative one first runs the actions
// below, then moves to its absolute value. State 1 waits for a command, 2 holds its first letter,
// 3 waits for a parameter, 4 is inside a number, 0 skips and 9 ends. "PA10,20;" goes 2, 3
// (look-up), 4, 4, 3 (10 stored), 4, 4, 1 (20 stored, then command 18 run).
int CHpglReader::Read(HpglByteSource source)
{
    m_source = std::move(source);
    InitHpglState();
    m_state = 1;
    while (m_state != 9) {
        ReadHpglChar();
        // HP-GL/2 strings are data, not commands: skipped to the closing quote, then taken as
        // a separator.
        if (m_raw == '"' && m_class == 6) {
            do
                ReadHpglChar();
            while (m_class != 7 && m_raw != '"');
            if (m_class != 7)
                m_class = 3;
        }
        int e = kTransition[m_class - 1][m_state];
        if (e >= 0) {
            if (e == 2 || e == 4 || e == 5)
                m_token.push_back(static_cast<char>(m_upper));
            m_state = e;
            continue;
        }
        const int oldState = m_state;
        if (oldState == 2) {
            if (m_class == 1)
                m_token.push_back(static_cast<char>(m_upper));
            e = LookupHpglMnemonic(m_token, e);
        }
        if (oldState == 4)
            StoreParameter();
        if (e == -1 && m_class != 9)
            ExecuteHpglCommands(m_command);
        // Must follow the dispatch test above, because skipping the sequence reads on and changes
        // m_class.
        if (m_class == 9 && oldState == 1)
            SkipHpglEscape();
        m_token.clear();
        // A letter after a parameter list ends that command without a ";" and already belongs to
        // the next mnemonic: in "PD5,5PU;" the second P runs PD and leads to state 2.
        if (m_class == 1 && (oldState == 3 || oldState == 4)) {
            m_token.push_back(static_cast<char>(m_upper));
            e = -2;
        }
        // A minus inside a number starts the next one: "10-5" stores 10 and goes on with "-".
        if (e == -4)
            m_token = "-";
        m_state = -e;
    }
    m_source = nullptr;
    return 1;
}

// Commands whose data is not a plain number list read it here, straight from the source, and turn
// e into -1 so that the loop goes back to state 1. For the others e stays as it came.
int CHpglReader::LookupHpglMnemonic(std::string_view mnemonic, int e)
{
    if (mnemonic == "DT") {
        ReadHpglChar();
        if (m_class != 7 && m_raw != ';')
            m_terminator = m_raw;
        e = -1;
    } else if (mnemonic == "SM") {
        HpglSymbolMode();
        e = -1;
    } else if (mnemonic == "LB") {
        ReadHpglLabel();
        e = -1;
    } else if (mnemonic == "PE") {
        // An encoded polyline's characters are no commands: skipped to its ";".
        do
            ReadHpglChar();
        while (m_class != 7 && m_raw != ';');
        e = -1;
    }
    // The view points into m_token, so the methods called above must leave the token alone until
    // this line has used it.
    m_command = HpglMnemonicIndex(mnemonic);
    m_paramCount = 0;
    m_continued = false;
    return e;
}

// Consumes ESC, "." and a letter, and for the letters listed also parameters up to ":". The limit
// of 50 characters keeps a missing ":" from swallowing the rest of the plot.
void CHpglReader::SkipHpglEscape()
{
    ReadHpglChar();
    if (m_class == 7 || m_raw != '.')
        return;
    ReadHpglChar();
    if (m_class == 7 || std::strchr("@HIMNPST", m_upper) == nullptr || m_upper == 0)
        return;
    for (int i = 0; i < 50; ++i) {
        ReadHpglChar();
        if (m_class == 7 || m_raw == ':' || m_raw == 26)
            break;
    }
}

void CHpglReader::ExecuteHpglCommands(int index)
{
    ++m_commandCounter;
    switch (index) {
    case 1: HpglArc(false); break;
    case 2: HpglArc(true); break;
    case 3: HpglCircle(); break;
    case 4: HpglCharacterPlot(); break;
    case 5: SetHpglDefaults(); break;
    case 6: HpglAbsoluteDirection(); break;
    case 7: HpglRelativeDirection(); break;
    case 9: HpglRectangle(0); break;
    case 10: HpglRectangle(1); break;
    case 11: HpglWedge(false); break;
    case 12: HpglFillType(); break;
    case 13:
        m_p1 = {522.0, 596.0};
        m_p2 = {15722.0, 10259.0};
        m_penDown = false;
        m_rotated = false;
        SetHpglDefaults();
        break;
    case 14: HpglInputP1P2(); break;
    case 17: HpglLineType(); break;
    case 18: m_relative = false; PlotHpglPoints(); break;
    case 19: m_penDown = true; PlotHpglPoints(); break;
    case 20: m_relative = true; PlotHpglPoints(); break;
    case 21: m_penDown = false; PlotHpglPoints(); break;
    case 22: HpglRectangle(2); break;
    case 23:
        if (m_paramCount == 0 || Param(1) == 0.0)
            m_rotated = false;
        else if (Param(1) == 90.0)
            m_rotated = true;
        break;
    case 24: HpglRectangle(3); break;
    case 25: HpglScale(); break;
    case 26:
        if (m_paramCount == 1)
            break;
        m_relativeSize = false;
        if (m_paramCount == 0) {
            m_charWidth = 0.285;
            m_charHeight = 0.375;
        } else {
            m_charWidth = Param(1);
            m_charHeight = Param(2);
        }
        break;
    case 27: m_slant = m_paramCount > 0 ? Param(1) : 0.0; break;
    case 29: {
        // The last parameter counts, so "SP1,3" picks pen 3. Clamping comes before lround so that
        // a huge number still fits the int.
        const double pen = m_paramCount > 0 ? Param(m_paramCount) : 0.0;
        m_penNumber = static_cast<int>(std::lround(std::clamp(pen, -32768.0, 32767.0)));
        m_penColor = HpglPenColor(m_penNumber);
        break;
    }
    case 30: HpglRelativeCharSize(); break;
    case 31: HpglTickLength(); break;
    case 32: HpglUserCharacter(); break;
    case 33: HpglWedge(true); break;
    case 34: HpglXTick(); break;
    case 35: HpglYTick(); break;
    case 38:
        if (m_paramCount > 0) {
            const double v = Param(1);
            if ((v >= 1.0 && v <= 9.0) || (v >= 11.0 && v <= 19.0))
                m_labelOrigin = static_cast<int>(std::lround(v));
        }
        break;
    case 39: HpglPolygonMode(); break;
    case 40: HpglEdgeOrFillPolygon(false); break;
    case 41: HpglEdgeOrFillPolygon(true); break;
    default: break; // DT, LB and SM act at look-up; IW, AP, PT, CT and unknowns do nothing
    }
}

std::string HpglOpenFailedText(const std::string& path)
{
    // The literal is split after \xF6 because the "ff" behind it would be read as more hex digits.
    return "Die HPGL-Datei \"" + path + "\" l\xE4sst sich nicht \xF6" "ffnen.";
}

namespace {

int RunReader(CTarvDoc& doc, HpglByteSource source)
{
    // Flags set before the import are masked out of the report: 1 before and 5 after reports 4. If
    // the refusals raised no new flag, the whole set is reported instead.
    const StoreErrorFlags before = doc.GetStoreErrorFlags();
    int result = 0;
    int refusals = 0;
    try {
        CHpglReader reader(doc);
        result = reader.Read(std::move(source));
        refusals = reader.StoreRefusals();
    } catch (const std::bad_alloc&) {
        TarvMessageBox("F\xFCr den HPGL-Import reicht der Speicher nicht.");
        return 0;
    }
    if (refusals > 0) {
        const StoreErrorFlags after = doc.GetStoreErrorFlags();
        const StoreErrorFlags fresh = static_cast<StoreErrorFlags>(after & ~before);
        ReportStoreErrors(fresh != 0 ? fresh : after);
    }
    return result;
}

} // namespace

int ImportHpglBytes(CTarvDoc& doc, std::string_view bytes)
{
    std::size_t pos = 0;
    // pos never passes the end, so the subtraction cannot wrap. 200 bytes go out as 129, 71 and
    // then 0, which ends the read.
    return RunReader(doc, [&](std::uint8_t* buffer, int size) {
        const std::size_t n = std::min(bytes.size() - pos, static_cast<std::size_t>(size));
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return static_cast<int>(n);
    });
}

int ImportHpglFile(CTarvDoc& doc, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A folder opens but does not read: it is as unreadable as a missing file.
    int first = file != nullptr ? std::fgetc(file) : EOF;
    // An empty file also gives EOF, but without the error flag; it goes on and counts as read to
    // its end.
    if (file == nullptr || (first == EOF && std::ferror(file))) {
        if (file != nullptr)
            std::fclose(file);
        TarvMessageBox(HpglOpenFailedText(path));
        return 0;
    }
    const int result = RunReader(doc, [file, &first](std::uint8_t* buffer, int size) {
        int n = 0;
        if (first != EOF && size > 0) {
            buffer[n++] = static_cast<std::uint8_t>(first);
            first = EOF;
        }
        n += static_cast<int>(std::fread(buffer + n, 1, static_cast<std::size_t>(size - n), file));
        if (n == 0 && std::ferror(file))
            return -1;
        return n;
    });
    std::fclose(file);
    return result;
}
