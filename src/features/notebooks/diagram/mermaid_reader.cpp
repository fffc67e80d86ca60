/*
 * Turns mermaid source into a Diagram. read() cuts the source into trimmed statements, picks a
 * reader by the first word of the first one and marks the result as drawn only when that reader
 * gives a diagram. A reader gives none as soon as it meets a line it does not know, so no diagram
 * comes out half read. Mind maps are the exception in input: they get the untouched source, since
 * their tree lies in the indentation. Label texts pass through labelText() on their way into the
 * diagram.
 */
#include "features/notebooks/diagram/mermaid_reader.h"

#include "utils/ai_markdown.h"
#include "utils/ecma_regex.h"

#include <QHash>

namespace MermaidReader {

namespace {

// The colours mermaid gives a mind map's branches and a pie's slices.
const QColor kScale[] = {QColor(0xFF6366F1), QColor(0xFF10B981), QColor(0xFFF59E0B), QColor(0xFFEF4444), QColor(0xFF8B5CF6),
                         QColor(0xFF0EA5E9), QColor(0xFFF97316), QColor(0xFFEC4899), QColor(0xFF14B8A6)};

// Kinds mermaid draws that are not drawn here: their source shows instead.
const QStringList kOtherKinds = {
    QStringLiteral("classDiagram"), QStringLiteral("classDiagram-v2"), QStringLiteral("erDiagram"),
    QStringLiteral("gantt"), QStringLiteral("journey"), QStringLiteral("gitGraph"), QStringLiteral("quadrantChart"),
    QStringLiteral("requirementDiagram"), QStringLiteral("timeline"), QStringLiteral("sankey-beta"),
    QStringLiteral("xychart-beta"), QStringLiteral("block-beta"), QStringLiteral("packet-beta"),
    QStringLiteral("architecture-beta"), QStringLiteral("kanban"), QStringLiteral("C4Context"), QStringLiteral("zenuml"),
    QStringLiteral("radar-beta"), QStringLiteral("treemap-beta"),
};

// Stops at ";" too, so that a header like "graph;" is still known by its kind.
QString firstWord(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && !line[i].isSpace() && line[i] != u';')
        ++i;
    return line.left(i);
}

// The lines of a source without the configuration ("---" front matter, "%%{…}%%") before it.
QStringList rawLines(const QString &source)
{
    // Splits at "\n" and drops one "\r" from the end, so sources with either line ending read the
    // same. Indentation stays, because readMindmap() needs it.
    QStringList lines = source.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    qsizetype i = 0;
    while (i < lines.size() && AiMarkdown::jsTrim(lines[i]).isEmpty())
        ++i;
    // Front matter counts only when "---" is the first line that is not blank. If its closing
    // "---" is missing, the lines are returned whole.
    if (i < lines.size() && AiMarkdown::jsTrim(lines[i]) == QLatin1String("---")) {
        qsizetype j = i + 1;
        while (j < lines.size() && AiMarkdown::jsTrim(lines[j]) != QLatin1String("---"))
            ++j;
        if (j < lines.size())
            lines = lines.mid(j + 1);
    }
    return lines;
}

} // namespace

// The first entry is the header, and read() counts on that. Lines starting with "%%" go here, as
// rawLines() leaves them in.
QStringList statements(const QString &source)
{
    QStringList out;
    for (const QString &raw : rawLines(source)) {
        QString line = AiMarkdown::jsTrim(raw);
        if (line.startsWith(QLatin1String("%%")) || line.isEmpty())
            continue;
        out << line;
    }
    return out;
}

// Cleans a label as written in any kind of diagram. The order of steps matters: outer quotes
// first, then the backticks that may stand inside them, then line breaks, then entities.
QString labelText(QString text)
{
    text = AiMarkdown::jsTrim(text);
    // A lone quote both starts and ends its text; the length check leaves it as it is.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    if (text.size() >= 2 && text.startsWith(u'`') && text.endsWith(u'`'))
        text = text.mid(1, text.size() - 2);
    static const QRegularExpression br = EcmaRegex::compile(u"<br\\s*/?>", u"i");
    // The line break is what DiagramLayout::textSize() splits at. It is done before the entities,
    // so "&lt;br&gt;" ends as the visible text "<br>" and not as a break.
    text = EcmaRegex::replaceAll(text, br, u"\n");
    static const QList<std::pair<QString, QString>> entities = {
        {QStringLiteral("#quot;"), QStringLiteral("\"")}, {QStringLiteral("#amp;"), QStringLiteral("&")},
        {QStringLiteral("#lt;"), QStringLiteral("<")},    {QStringLiteral("#gt;"), QStringLiteral(">")},
        {QStringLiteral("#35;"), QStringLiteral("#")},    {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},    {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&amp;"), QStringLiteral("&")},
    };
    // Replaced one after the other in list order. "&amp;" stands last so that "&amp;lt;" shows as
    // "&lt;" and is not turned into "<" by a second step.
    for (const auto &[from, to] : entities)
        text.replace(from, to);
    return text;
}

// An empty source, an unknown first word or a failed reader returns `out` with its outcome and
// diagram as they were made.
Read read(const QString &source)
{
    const QStringList lines = statements(source);
    Read out;
    if (lines.isEmpty())
        return out;
    const QString header = lines.first();
    const QString kind = firstWord(header);
    const QStringList rest = lines.mid(1);
    if (kind == QLatin1String("flowchart") || kind == QLatin1String("graph")) {
        // Gets the header besides the other lines, since "graph LR; A-->B" holds both a direction
        // and a statement.
        if (std::optional<FlowGraph> g = readFlowchart(header, rest)) {
            out.outcome = Outcome::drawn;
            out.diagram.kind = Diagram::Kind::flowchart;
            out.diagram.graph = std::move(*g);
        }
    } else if (kind == QLatin1String("stateDiagram") || kind == QLatin1String("stateDiagram-v2")) {
        if (std::optional<FlowGraph> g = readState(header, rest)) {
            out.outcome = Outcome::drawn;
            out.diagram.kind = Diagram::Kind::state;
            out.diagram.graph = std::move(*g);
        }
    } else if (kind == QLatin1String("sequenceDiagram")) {
        if (std::optional<SequenceDiagram> s = readSequence(rest)) {
            out.outcome = Outcome::drawn;
            out.diagram.kind = Diagram::Kind::sequence;
            out.diagram.sequence = std::move(*s);
        }
    } else if (kind == QLatin1String("mindmap")) {
        // Takes `source` and not `rest`: statements() has trimmed the lines, and the tree would be
        // lost.
        if (std::optional<MindMapNode> m = readMindmap(source)) {
            out.outcome = Outcome::drawn;
            out.diagram.kind = Diagram::Kind::mindmap;
            out.diagram.mindmap = std::move(*m);
        }
    } else if (kind == QLatin1String("pie")) {
        if (std::optional<PieDiagram> p = readPie(header, rest)) {
            out.outcome = Outcome::drawn;
            out.diagram.kind = Diagram::Kind::pie;
            out.diagram.pie = std::move(*p);
        }
    } else if (kOtherKinds.contains(kind)) {
        out.outcome = Outcome::shownAsSource;
    }
    return out;
}

// --- sequence diagrams ---------------------------------------------------------------------

std::optional<SequenceDiagram> readSequence(const QStringList &lines)
{
    // The name is matched as short as possible so that " as " can end it: "participant A as Alice
    // Smith" gives the id "A" and the label "Alice Smith".
    static const QRegularExpression participant =
        EcmaRegex::compile(u"^(?:create\\s+)?(participant|actor)\\s+(.+?)(?:\\s+as\\s+(.+))?$");
    // Longer arrows stand before the shorter ones they contain. If "->" came before "->>", "A->>B:
    // hi" would be read as a message to ">B". Names cannot hold a colon, so the first one after
    // the target starts the text and later ones, as in "at 10:30", belong to it. The sign for
    // activation is matched so that it does not become part of the target's name, and is then
    // dropped.
    static const QRegularExpression message = EcmaRegex::compile(
        u"^([^\\s:+\\-<>][^:<>]*?)\\s*(-->>|->>|<<-->>|<<->>|-->|->|--x|-x|--\\)|-\\))\\s*([+-]?)\\s*([^\\s:+\\-][^:]*?)\\s*:(.*)$");
    static const QRegularExpression note = EcmaRegex::compile(u"^[Nn]ote\\s+(left of|right of|over)\\s+([^:]+?)\\s*:(.*)$");
    static const QRegularExpression block =
        EcmaRegex::compile(u"^(loop|alt|opt|par|par_over|critical|break|rect|box)(?:\\s+(.*))?$");
    static const QRegularExpression section = EcmaRegex::compile(u"^(else|and|option)(?:\\s+(.*))?$");
    static const QRegularExpression title = EcmaRegex::compile(u"^title\\s*:?\\s*(.*)$");

    SequenceDiagram out;
    QHash<QString, int> known;
    // Enters a participant at its first mention, declared or not, so the list is in order of
    // appearance. A later mention changes the label only if it brings one; messages and notes pass
    // an empty label and so leave it alone.
    auto meet = [&](const QString &id, const QString &label, bool actor) {
        if (known.contains(id)) {
            if (!label.isEmpty())
                out.participants[known.value(id)].label = label;
            return;
        }
        // Stores the position the participant is about to take, so this must come before the
        // append.
        known.insert(id, int(out.participants.size()));
        out.participants.append({id, label.isEmpty() ? id : label, actor});
    };
    // The number of open blocks. "end" looks the same for every kind of block, so counting is
    // enough to check that they close.
    int depth = 0;
    for (const QString &line : lines) {
        if (line == QLatin1String("autonumber") || line.startsWith(QLatin1String("autonumber "))) {
            out.autonumber = true;
        } else if (const QRegularExpressionMatch m = participant.match(line); m.hasMatch()) {
            meet(m.captured(2).trimmed(), labelText(m.captured(3)), m.captured(1) == QLatin1String("actor"));
        } else if (const QRegularExpressionMatch n = note.match(line); n.hasMatch()) {
            // "Note over A,B: text" runs from A to B. With one name, first and last are the same
            // and the note starts and ends at that participant.
            const QStringList who = n.captured(2).split(u',');
            SequenceDiagram::Item item;
            item.kind = SequenceDiagram::Item::Kind::note;
            item.placement = n.captured(1);
            item.from = who.first().trimmed();
            item.to = who.last().trimmed();
            item.text = labelText(n.captured(3));
            meet(item.from, QString(), false);
            meet(item.to, QString(), false);
            out.items.append(item);
        } else if (const QRegularExpressionMatch b = block.match(line); b.hasMatch()) {
            // Each kind of block opens a level, "rect" and "box" included, since all of them are
            // closed by an "end". The kind is kept as the item's placement.
            ++depth;
            SequenceDiagram::Item item;
            item.kind = SequenceDiagram::Item::Kind::blockStart;
            item.placement = b.captured(1);
            item.text = labelText(b.captured(2));
            out.items.append(item);
        } else if (const QRegularExpressionMatch s = section.match(line); s.hasMatch()) {
            // A section outside any block is an error. Its word is not kept, just its text.
            if (depth == 0)
                return std::nullopt;
            SequenceDiagram::Item item;
            item.kind = SequenceDiagram::Item::Kind::blockSection;
            item.text = labelText(s.captured(2));
            out.items.append(item);
        } else if (line == QLatin1String("end")) {
            // Without this check the depth would go below zero, and a stray "end" could be
            // balanced by a block opened later.
            if (depth == 0)
                return std::nullopt;
            --depth;
            SequenceDiagram::Item item;
            item.kind = SequenceDiagram::Item::Kind::blockEnd;
            out.items.append(item);
        } else if (const QRegularExpressionMatch t = title.match(line); t.hasMatch()) {
            out.title = labelText(t.captured(1));
        } else if (const QRegularExpressionMatch a = message.match(line); a.hasMatch()) {
            SequenceDiagram::Item item;
            item.from = a.captured(1).trimmed();
            item.to = a.captured(4).trimmed();
            item.text = labelText(a.captured(5));
            const QString arrow = a.captured(2);
            // The second test is for two-headed arrows, where the dashes come after "<<".
            item.arrow = arrow.startsWith(QLatin1String("--")) || arrow.startsWith(QLatin1String("<<--"))
                           ? SequenceDiagram::Arrow::dotted : SequenceDiagram::Arrow::solid;
            // Looks at the end of the arrow: "-x" is a cross, "-)" is open, "->>" has an arrow
            // head and "->" none. The last two both end in ">", so two characters are compared.
            if (arrow.endsWith(u'x'))
                item.head = SequenceDiagram::Head::cross;
            else if (arrow.endsWith(u')'))
                item.head = SequenceDiagram::Head::open;
            else if (arrow.endsWith(QLatin1String(">>")))
                item.head = SequenceDiagram::Head::arrow;
            else
                item.head = SequenceDiagram::Head::none;
            meet(item.from, QString(), false);
            meet(item.to, QString(), false);
            out.items.append(item);
        } else if (line.startsWith(QLatin1String("activate ")) || line.startsWith(QLatin1String("deactivate "))
                   || line.startsWith(QLatin1String("destroy ")) || line.startsWith(QLatin1String("accTitle"))
                   || line.startsWith(QLatin1String("accDescr")) || line.startsWith(QLatin1String("link "))
                   || line.startsWith(QLatin1String("links "))) {
            // Known statements that leave no mark on the diagram. They are listed because any
            // other unmatched line makes the reader give up.
            continue;
        } else {
            return std::nullopt;
        }
    }
    // Rejects blocks left open and diagrams in which no one takes part.
    if (depth != 0 || out.participants.isEmpty())
        return std::nullopt;
    return out;
}

// --- mind maps -----------------------------------------------------------------------------

namespace {

// A mind-map line's text inside its shape, if it has one: id[text], id(text), id((text)),
// id))text((, id)text(, id{{text}}.
QString mindmapText(const QString &line)
{
    // One group for each shape, double brackets before single ones: otherwise "((x))" would match
    // the single pair and give "(x)". The id before the shape is passed over, and the shape itself
    // is not kept.
    static const QRegularExpression shaped = EcmaRegex::compile(
        u"^[^\\[\\(\\)\\{]*?(?:\\(\\((.*)\\)\\)|\\)\\)(.*)\\(\\(|\\{\\{(.*)\\}\\}|\\[(.*)\\]|\\((.*)\\)|\\)(.*)\\()$");
    QString text = line;
    // Has to go first, since the pattern wants the closing bracket at the very end of the line.
    if (const qsizetype cls = text.indexOf(QLatin1String(":::")); cls >= 0)
        text = text.left(cls).trimmed();
    // The group that took part is found by its start and not by its text, so "id[]" gives an empty
    // title and not the whole line.
    if (const QRegularExpressionMatch m = shaped.match(text); m.hasMatch())
        for (int g = 1; g <= 6; ++g)
            if (m.capturedStart(g) >= 0)
                return labelText(m.captured(g));
    return labelText(text);
}

// One line of the map before the tree is built. Children are positions in the flat list, which
// stay valid as the list grows.
struct Outline {
    int indent;
    QString title;
    QList<int> children;
};

// Copies the outline under `index` into `into`, depth first. The branch's colour and side are
// handed down unchanged, and the caller has already set the node's id. The shared `counter`
// numbers a node before its children and goes on to the next branch, so no id comes twice.
void build(MindMapNode &into, const QList<Outline> &all, int index, const QColor &color, bool right, int &counter)
{
    into.title = all.at(index).title;
    into.background = color;
    into.right = right;
    for (int c : all.at(index).children) {
        MindMapNode child;
        child.id = QStringLiteral("nd%1").arg(++counter);
        build(child, all, c, color, right, counter);
        into.children.append(std::move(child));
    }
}

} // namespace

// Works in two passes: first a flat list of lines with their indentation, then links between them
// by a stack. It reads the source itself, so it must skip comments and the header on its own.
std::optional<MindMapNode> readMindmap(const QString &source)
{
    QList<Outline> all;
    bool header = true;
    for (const QString &raw : rawLines(source)) {
        const QString trimmed = AiMarkdown::jsTrim(raw);
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("%%")))
            continue;
        if (header) {
            header = false;
            continue;
        }
        if (trimmed.startsWith(QLatin1String("::icon(")))
            continue;
        int indent = 0;
        while (indent < raw.size() && raw[indent].isSpace())
            indent += raw[indent] == u'\t' ? 4 : 1;
        all.append({indent, mindmapText(trimmed), {}});
    }
    if (all.isEmpty())
        return std::nullopt;
    // Each line hangs under the nearest line above it that is indented less.
    QList<int> stack{0};
    for (int i = 1; i < all.size(); ++i) {
        // The stack holds the path from the root to the last line. With indents 0, 2, 4, 2 the
        // last line removes the 4 and the first 2 and hangs under the root, beside the earlier 2.
        // The root stays in the stack in any case.
        while (stack.size() > 1 && all.at(stack.last()).indent >= all.at(i).indent)
            stack.removeLast();
        if (stack.size() == 1 && all.at(0).indent >= all.at(i).indent)
            return std::nullopt; // a second root
        all[stack.last()].children.append(i);
        stack.append(i);
    }
    MindMapNode root;
    root.id = QStringLiteral("root");
    root.title = all.first().title;
    root.background = kScale[0];
    const QList<int> &firsts = all.first().children;
    // The first half of the branches goes to the right and takes the odd one: of five, three are
    // right and two left.
    const qsizetype rightCount = (firsts.size() + 1) / 2;
    int counter = 0;
    for (qsizetype i = 0; i < firsts.size(); ++i) {
        MindMapNode child;
        child.id = QStringLiteral("nd%1").arg(++counter);
        // The root has the first colour, so branches start at the second; the ninth branch comes
        // round to the root's colour. The 9 is the length of kScale and must change with it.
        build(child, all, firsts.at(i), kScale[(i + 1) % 9], i < rightCount, counter);
        root.children.append(std::move(child));
    }
    return root;
}

// --- pies ----------------------------------------------------------------------------------

std::optional<PieDiagram> readPie(const QString &header, const QStringList &lines)
{
    static const QRegularExpression slice = EcmaRegex::compile(u"^\"([^\"]*)\"\\s*:\\s*([0-9]+(?:\\.[0-9]+)?)$");
    // Takes "pie", "pie showData", "pie title Votes" and "pie showData title Votes". Other words
    // after "pie" fail the match, and with it the reading.
    static const QRegularExpression headerTitle = EcmaRegex::compile(u"^pie(\\s+showData)?(?:\\s+title\\s+(.*))?$");
    PieDiagram out;
    const QRegularExpressionMatch h = headerTitle.match(header);
    if (!h.hasMatch())
        return std::nullopt;
    out.showData = h.capturedStart(1) >= 0;
    out.title = labelText(h.captured(2));
    for (const QString &line : lines) {
        // A title on its own line replaces the one from the header; 6 is the length of "title "
        // with its blank.
        if (line.startsWith(QLatin1String("title "))) {
            out.title = labelText(line.mid(6));
        } else if (line == QLatin1String("showData")) {
            out.showData = true;
        } else if (line.startsWith(QLatin1String("accTitle")) || line.startsWith(QLatin1String("accDescr"))) {
            continue;
        } else if (const QRegularExpressionMatch m = slice.match(line); m.hasMatch()) {
            const double value = m.captured(2).toDouble();
            // The pattern has no sign, so this catches zero. Every slice that is kept has a value
            // above zero, and so has their sum.
            if (value <= 0)
                return std::nullopt;
            // Labels and values are parallel lists: entry n of both is one slice, so they must be
            // added to together.
            out.labels << labelText(m.captured(1));
            out.values << value;
        } else {
            return std::nullopt;
        }
    }
    // A title alone does not make a pie; at least one slice is needed.
    if (out.values.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace MermaidReader
