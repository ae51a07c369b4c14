#include "gpsssyntax.h"

#include <algorithm>
#include <iterator>

namespace GpssSyntax {
namespace {

// The block and statement words of the bundled simulator's dialect, the ones `gpsspc.exe --keywords`
// prints (a test holds the two together): a word it refuses is not coloured as one.
constexpr QStringView kKeywords[] = {
    u"ADVANCE",  u"ASSEMBLE",  u"ASSIGN",   u"BVARIABLE", u"CLEAR",      u"COUNT",    u"DEPART",
    u"END",      u"ENTER",     u"EQU",      u"FAVAIL",    u"FUNAVAIL",   u"FUNCTION", u"FVARIABLE",
    u"GATE",     u"GATHER",    u"GENERATE", u"INITIAL",   u"LEAVE",      u"LINK",     u"LOGIC",
    u"LOOP",     u"MARK",      u"MATCH",    u"MATRIX",    u"MSAVEVALUE", u"PREEMPT",  u"PRINT",
    u"PRIORITY", u"QTABLE",    u"QUEUE",    u"RELEASE",   u"RESET",      u"RETURN",   u"RMULT",
    u"SAVAIL",   u"SAVEVALUE", u"SEIZE",    u"SELECT",    u"SIMULATE",   u"SPLIT",    u"START",
    u"STORAGE",  u"SUNAVAIL",  u"TABLE",    u"TABULATE",  u"TERMINATE",  u"TEST",     u"TRANSFER",
    u"UNLINK",   u"VARIABLE"};

// Statements that take no operands: whatever follows them is a comment.
constexpr QStringView kBare[] = {u"CLEAR", u"END", u"RESET", u"SIMULATE"};

// Words that take a condition field of their own between the word and the operands.
constexpr QStringView kConditional[] = {u"COUNT", u"GATE", u"LOGIC", u"SELECT", u"TEST"};

constexpr QStringView kConditions[] = {u"E",  u"FNV", u"FV",  u"G",   u"GE",  u"I",   u"L",  u"LE", u"LR",
                                       u"LS", u"M",   u"MAX", u"MIN", u"NE",  u"NI",  u"NM", u"NU", u"R",
                                       u"S",  u"SE",  u"SF",  u"SNE", u"SNF", u"SNV", u"SV", u"U"};

// Families of standard numerical attributes, longest first so that "QA2" is not read as Q + "A2".
constexpr QStringView kFamilies[] = {
    u"AC", u"XN", u"MP", u"RN", u"FN", u"QA", u"QC", u"QM", u"QT", u"QX", u"QZ", u"FC", u"FR", u"FT", u"SA",
    u"SC", u"SE", u"SF", u"SM", u"SR", u"ST", u"SV", u"TB", u"TC", u"TD", u"CA", u"CC", u"CH", u"CM", u"CT",
    u"LS", u"MX", u"BV", u"PR", u"C",  u"M",  u"P",  u"V",  u"X",  u"Q",  u"F",  u"S",  u"R",  u"N",  u"W"};

bool equalsUpper(QStringView word, QStringView upper)
{
    return word.compare(upper, Qt::CaseInsensitive) == 0;
}

template <std::size_t N> bool inList(QStringView word, const QStringView (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list),
                       [word](QStringView item) { return equalsUpper(word, item); });
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'_';
}

bool allDigits(QStringView word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), isDigit);
}

// Characters an operand field is made of; a field with any other is a comment.
bool isOperandChar(QChar c)
{
    static const QStringView punctuation = u"$,.+-*/@()#:<>=&'\"";
    return isNameChar(c) || punctuation.contains(c);
}

// "FN$EXPO", "Q$LINE", "P1", "QA12", "AC1", "PR": a family followed by "$name", by digits, or PR alone.
bool isSna(QStringView word)
{
    const qsizetype dollar = word.indexOf(u'$');
    if (dollar > 0)
        return inList(word.first(dollar), kFamilies) && dollar + 1 < word.size();
    if (equalsUpper(word, u"PR"))
        return true;
    for (QStringView family : kFamilies) {
        if (word.size() > family.size() && equalsUpper(word.first(family.size()), family) &&
            allDigits(word.sliced(family.size())))
            return true;
    }
    return false;
}

struct Field
{
    int start = 0;
    int end = 0; // one past the last character
    QStringView text;
};

class LineReader
{
public:
    explicit LineReader(QStringView line) : m_line(line)
    {
        const qsizetype semicolon = line.indexOf(u';');
        m_end = semicolon < 0 ? int(line.size()) : int(semicolon);
    }

    // The next blank-separated field before the comment, or an empty one at the end.
    Field next()
    {
        while (m_pos < m_end && isBlank(m_line[m_pos]))
            ++m_pos;
        Field field;
        field.start = m_pos;
        while (m_pos < m_end && !isBlank(m_line[m_pos]))
            ++m_pos;
        field.end = m_pos;
        field.text = m_line.sliced(field.start, field.end - field.start);
        return field;
    }

    Field peek()
    {
        const int saved = m_pos;
        Field field = next();
        m_pos = saved;
        return field;
    }

    // Where the comment starts: the rest of the line after the fields read, or the ";".
    int commentStart(const Field &last) const
    {
        int pos = last.end;
        while (pos < int(m_line.size()) && isBlank(m_line[pos]))
            ++pos;
        return pos;
    }

private:
    QStringView m_line;
    int m_pos = 0;
    int m_end = 0;
};

void operandSpans(const Field &field, QList<Span> &out)
{
    const QStringView text = field.text;
    int i = 0;
    while (i < int(text.size())) {
        const QChar c = text[i];
        if (isAsciiLetter(c)) {
            int j = i;
            while (j < int(text.size()) && isNameChar(text[j]))
                ++j;
            // "FN$EXPO": the name after "$" belongs to the reference.
            if (j < int(text.size()) && text[j] == u'$') {
                int k = j + 1;
                while (k < int(text.size()) && isNameChar(text[k]))
                    ++k;
                if (k > j + 1)
                    j = k;
            }
            const QStringView word = text.sliced(i, j - i);
            out.append({field.start + i, j - i, isSna(word) ? Role::Sna : Role::Operand});
            i = j;
        } else if (isDigit(c) || (c == u'.' && i + 1 < int(text.size()) && isDigit(text[i + 1]))) {
            int j = i;
            while (j < int(text.size()) && (isDigit(text[j]) || text[j] == u'.'))
                ++j;
            // "5A" is no number but a name the simulator will refuse; colour it as an operand.
            Role role = Role::Number;
            if (j < int(text.size()) && isNameChar(text[j])) {
                while (j < int(text.size()) && isNameChar(text[j]))
                    ++j;
                role = Role::Operand;
            }
            out.append({field.start + i, j - i, role});
            i = j;
        } else {
            ++i;
        }
    }
}

bool isOperandField(const Field &field)
{
    return !field.text.isEmpty() && std::all_of(field.text.begin(), field.text.end(), isOperandChar);
}

} // namespace

QStringList keywords()
{
    QStringList words;
    for (QStringView word : kKeywords)
        words << word.toString();
    return words;
}

bool isKeyword(QStringView word)
{
    return inList(word, kKeywords);
}

QList<Span> spans(QStringView line)
{
    QList<Span> out;
    int first = 0;
    while (first < int(line.size()) && isBlank(line[first]))
        ++first;
    if (first < int(line.size()) && line[first] == u'*') {
        out.append({first, int(line.size()) - first, Role::Comment});
        return out;
    }

    LineReader reader(line);
    Field field = reader.next();
    Field last = field;
    if (allDigits(field.text)) {
        out.append({field.start, field.end - field.start, Role::Number});
        field = reader.next();
    }
    // Points of a FUNCTION carried over to the lines below it: "0,0/.1,.104".
    if (!field.text.isEmpty() && !isAsciiLetter(field.text.front()) && !isKeyword(field.text) &&
        isOperandField(field)) {
        operandSpans(field, out);
        last = field;
        field = {};
    }
    if (!field.text.isEmpty()) {
        // The first field is a label unless it is an operation word followed by something that is not.
        if (!isKeyword(field.text) || isKeyword(reader.peek().text)) {
            out.append({field.start, field.end - field.start, Role::Label});
            last = field;
            field = reader.next();
        }
    }
    if (!field.text.isEmpty()) {
        last = field;
        if (isKeyword(field.text)) {
            out.append({field.start, field.end - field.start, Role::Keyword});
            const QStringView operation = field.text;
            if (!inList(operation, kBare)) {
                Field operands = reader.peek();
                if (inList(operation, kConditional) && inList(operands.text, kConditions)) {
                    reader.next();
                    out.append({operands.start, operands.end - operands.start, Role::Keyword});
                    last = operands;
                    operands = reader.peek();
                }
                if (isOperandField(operands)) {
                    reader.next();
                    operandSpans(operands, out);
                    last = operands;
                }
            }
        } else {
            // Not a word of the language: leave it plain, the simulator says what is wrong.
            operandSpans(field, out);
        }
    }
    const int comment = reader.commentStart(last);
    if (comment < int(line.size()))
        out.append({comment, int(line.size()) - comment, Role::Comment});
    return out;
}

} // namespace GpssSyntax
