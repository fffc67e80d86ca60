// Flowcharts and state diagrams: nodes, the lines between them and the clusters around them.
#include "features/notebooks/diagram/mermaid_reader.h"

#include "utils/ai_markdown.h"
#include "utils/ecma_regex.h"

#include <QHash>

// Searches in list order and gives null for an unknown id. The pointer leads into `nodes`, so it
// must not be kept across a change to that list.
const FlowGraph::Node *FlowGraph::node(const QString &id) const
{
    for (const Node &n : nodes)
        if (n.id == id)
            return &n;
    return nullptr;
}

namespace MermaidReader {

namespace {

using Shape = FlowGraph::Shape;

// Matches the exact upper-case words; anything else, an empty word included, gives the fallback.
// That lets a flowchart start from top-down while a state diagram keeps the direction it already
// has.
FlowGraph::Direction directionOf(const QString &word, FlowGraph::Direction fallback)
{
    if (word == QLatin1String("TD") || word == QLatin1String("TB"))
        return FlowGraph::Direction::topDown;
    if (word == QLatin1String("BT"))
        return FlowGraph::Direction::bottomUp;
    if (word == QLatin1String("LR"))
        return FlowGraph::Direction::leftRight;
    if (word == QLatin1String("RL"))
        return FlowGraph::Direction::rightLeft;
    return fallback;
}

// Statements split at ";" outside brackets and quotes.
QStringList split(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        // Both counters start anew on each line, so an unclosed bracket or quote cannot swallow
        // the statements of the lines after it.
        int depth = 0;
        bool quoted = false;
        qsizetype from = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted && (c == u'[' || c == u'(' || c == u'{'))
                ++depth;
            else if (!quoted && (c == u']' || c == u')' || c == u'}'))
                depth = qMax(0, depth - 1);
            else if (!quoted && depth == 0 && c == u';') {
                // "A[x;y]; B" gives "A[x;y]" and "B": the first ";" stands at depth 1 and is text,
                // the second at depth 0 and ends a statement.
                out << AiMarkdown::jsTrim(QStringView(line).mid(from, i - from));
                from = i + 1;
            }
        }
        out << AiMarkdown::jsTrim(QStringView(line).mid(from));
    }
    // A trailing ";" as in "A-->B;" leaves an empty piece, which the readers would take for a node
    // without a name and reject.
    out.removeAll(QString());
    return out;
}

// Tells whether the character at `i` carries a name on. It looks one character ahead: in "a-b" the
// dash is followed by a letter and stays in the name, while in "a-->b" it is followed by another
// dash, so the name ends after "a".
bool idChar(const QString &s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isLetterOrNumber() || c == u'_' || c.category() == QChar::Mark_NonSpacing || c == QChar(0x200C))
        return true;
    // "-" and "." belong to a name only between letters: "-->" and "-.->" are lines.
    if ((c == u'-' || c == u'.') && i + 1 < s.size() && (s[i + 1].isLetterOrNumber() || s[i + 1] == u'_'))
        return i > 0;
    return false;
}

// The marks around a node's text and the shape they stand for. A slanted shape may end with the
// other slant's closer, which Cursor::shape() handles apart from this table.
struct Opener {
    const char *open;
    const char *close;
    Shape shape;
};

// Longest first, so "((" is not read as "(".
const Opener kOpeners[] = {
    {"(((", ")))", Shape::doubleCircle}, {"((", "))", Shape::circle}, {"([", "])", Shape::stadium},
    {"[[", "]]", Shape::subroutine},     {"[(", ")]", Shape::cylinder}, {"{{", "}}", Shape::hexagon},
    {"[/", "/]", Shape::parallelogram},  {"[\\", "\\]", Shape::parallelogramAlt}, {"[", "]", Shape::rect},
    {"(", ")", Shape::round},            {">", "]", Shape::asymmetric}, {"{", "}", Shape::rhombus},
};

// A read position in one statement. name(), shape() and link() each move it past what they have
// read, so they must be called in the order the parts stand in the text. When shape() or link()
// fails, the position is of no further use, since the caller gives up on the whole diagram.
class Cursor
{
public:
    explicit Cursor(const QString &text) : m_s(text) {}

    bool atEnd() { skipSpace(); return m_i >= m_s.size(); }
    void skipSpace()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    // Steps over blanks first and leaves them behind even when the word is not there; the word
    // itself is passed only on a match.
    bool take(QLatin1String word)
    {
        skipSpace();
        if (QStringView(m_s).mid(m_i).startsWith(word)) {
            m_i += word.size();
            return true;
        }
        return false;
    }
    QStringView rest() const { return QStringView(m_s).mid(m_i); }
    qsizetype position() const { return m_i; }
    void moveTo(qsizetype i) { m_i = i; }

    // Gives an empty string, not an error, when no name starts here; nodeGroup() turns that into a
    // failure.
    QString name()
    {
        skipSpace();
        const qsizetype from = m_i;
        while (m_i < m_s.size() && idChar(m_s, m_i))
            ++m_i;
        return m_s.mid(from, m_i - from);
    }

    // A node's shape and text right after its name; none when it has none; an unclosed
    // shape is an error.
    bool shape(Shape &shape, QString &text, bool &had)
    {
        had = false;
        // The first opener that fits decides. If its closer is missing the node is an error;
        // shorter openers are not tried after it. No blanks are skipped here, so a shape must
        // touch the name before it.
        for (const Opener &o : kOpeners) {
            const QLatin1String open(o.open);
            if (!rest().startsWith(open))
                continue;
            qsizetype at = m_i + open.size();
            QString inner;
            // Quoted text may hold the closers themselves, as in A["f(x)[0]"], so the search for
            // the closer starts after the ending quote.
            if (at < m_s.size() && m_s[at] == u'"') {
                const qsizetype endQuote = m_s.indexOf(u'"', at + 1);
                if (endQuote < 0)
                    return false;
                // The quotes are kept in `inner` so that an empty "" still differs from unquoted
                // text below; labelText() takes them off.
                inner = m_s.mid(at, endQuote + 1 - at);
                at = endQuote + 1;
            }
            // The shape closes where its closer comes; the slanted ones may close either way.
            QStringList closers{QString::fromLatin1(o.close)};
            if (o.shape == Shape::parallelogram)
                closers << QStringLiteral("\\]");
            if (o.shape == Shape::parallelogramAlt)
                closers << QStringLiteral("/]");
            // The nearest closer wins. With "[/a\]-->B[/b/]" both closers of the slanted shape
            // occur in the line, and taking the later one would swallow the line and the second
            // node.
            qsizetype best = -1;
            QString used;
            for (const QString &c : closers) {
                const qsizetype found = m_s.indexOf(c, at);
                if (found >= 0 && (best < 0 || found < best)) {
                    best = found;
                    used = c;
                }
            }
            if (best < 0)
                return false;
            // Unquoted text is everything up to the closer and may be empty. After quoted text
            // nothing but blanks may stand before the closer.
            if (inner.isEmpty())
                inner = m_s.mid(at, best - at);
            else if (!AiMarkdown::jsTrim(QStringView(m_s).mid(at, best - at)).isEmpty())
                return false;
            // The opener gives the shape unless the sides slant towards each other: "[/a/]" stays
            // a parallelogram, "[/a\]" becomes a trapezoid and "[\a/]" the other trapezoid.
            shape = o.shape;
            if (o.shape == Shape::parallelogram && used == QLatin1String("\\]"))
                shape = Shape::trapezoid;
            if (o.shape == Shape::parallelogramAlt && used == QLatin1String("/]"))
                shape = Shape::trapezoidAlt;
            text = labelText(inner);
            m_i = best + used.size();
            had = true;
            return true;
        }
        return true;
    }

private:
    // A reference, not a copy: the statement must outlive the cursor, as the loop's `line` does in
    // readFlowchart().
    const QString &m_s;
    qsizetype m_i = 0;
};

// What link() has read between two groups of nodes. readFlowchart() copies it into an edge for
// each pair of nodes it joins.
struct Link {
    FlowGraph::Line line = FlowGraph::Line::solid;
    FlowGraph::Head start = FlowGraph::Head::none;
    FlowGraph::Head end = FlowGraph::Head::arrow;
    QString label;
};

// Any other character gives no head. link() counts on this when it passes the last character of a
// closing such as "---".
FlowGraph::Head headOf(QChar c)
{
    if (c == u'>' || c == u'<')
        return FlowGraph::Head::arrow;
    if (c == u'o')
        return FlowGraph::Head::circle;
    if (c == u'x')
        return FlowGraph::Head::cross;
    return FlowGraph::Head::none;
}

// A line between nodes at the cursor: "-->", "---", "-.->", "==>", "~~~", "--o", "<-->",
// with a label as "-->|text|" or "-- text -->".
std::optional<Link> link(Cursor &c)
{
    static const QRegularExpression plain = EcmaRegex::compile(u"^\\s*([<ox])?(-{2,}|={2,}|-\\.+-|~{3,})([>ox])?(?=[\\s|\\[({A-Za-z0-9_\"]|$)");
    static const QRegularExpression texted =
        EcmaRegex::compile(u"^\\s*(<)?(--|==|-\\.)\\s+([^|>]*?)\\s+(-{2,}>|-{3,}|={2,}>|={3,}|\\.-+>|\\.-+|--o|--x)(?=[\\s\\[({A-Za-z0-9_\"]|$)");
    const QString rest = c.rest().toString();
    Link out;
    // The form with text inside has to be tried first: in "-- text -->" the plain pattern would
    // match the leading "--" alone and leave "text" to be read as a node.
    QRegularExpressionMatch m = texted.match(rest);
    if (m.hasMatch()) {
        const QString opening = m.captured(2);
        const QString closing = m.captured(4);
        // The opening mark alone sets the style, so "-. text .->" is dotted whatever its closing
        // looks like.
        out.line = opening == QLatin1String("==") ? FlowGraph::Line::thick
                   : opening == QLatin1String("-.") ? FlowGraph::Line::dotted : FlowGraph::Line::solid;
        out.start = m.capturedStart(1) >= 0 ? FlowGraph::Head::arrow : FlowGraph::Head::none;
        out.end = closing.endsWith(u'>') ? FlowGraph::Head::arrow : headOf(closing.back());
        if (!closing.endsWith(u'>') && out.end == FlowGraph::Head::none)
            out.end = FlowGraph::Head::none;
        out.label = labelText(m.captured(3));
        // The pattern is anchored at the start of `rest`, which begins at the cursor, so the end
        // of the match is the distance to move.
        c.moveTo(c.position() + m.capturedEnd());
        return out;
    }
    m = plain.match(rest);
    if (!m.hasMatch())
        return std::nullopt;
    const QString body = m.captured(2);
    // A dotted body such as "-.-" starts with a dash like a solid one, so it is known by its dot.
    // The number of dashes is not kept: "-->" and "---->" give the same line.
    out.line = body.startsWith(u'=') ? FlowGraph::Line::thick
               : body.contains(u'.') ? FlowGraph::Line::dotted
               : body.startsWith(u'~') ? FlowGraph::Line::invisible : FlowGraph::Line::solid;
    out.start = m.capturedStart(1) >= 0 ? headOf(m.captured(1).front()) : FlowGraph::Head::none;
    out.end = m.capturedStart(3) >= 0 ? headOf(m.captured(3).front()) : FlowGraph::Head::none;
    c.moveTo(c.position() + m.capturedEnd());
    c.skipSpace();
    // Blanks before the bar have been skipped, so "--> |yes| B" reads like "-->|yes| B". A bar
    // without its partner is an error and ends the reading of the diagram.
    if (c.rest().startsWith(u'|')) {
        const qsizetype close = c.rest().indexOf(u'|', 1);
        if (close < 0)
            return std::nullopt;
        out.label = labelText(c.rest().mid(1, close - 1).toString());
        c.moveTo(c.position() + close + 1);
    }
    return out;
}

// Gathers nodes under their ids while both readers go through the statements. The readers push and
// pop `clusterStack` themselves; its last entry is the innermost open cluster, and node() reads it
// to place what is named.
class GraphBuilder
{
public:
    FlowGraph graph;
    QStringList clusterStack;

    // Declares a node, or gives a known one its shape and text.
    void node(const QString &id, std::optional<std::pair<Shape, QString>> look)
    {
        // A first mention makes a rectangle labelled with its own id. For "A-->B" and then
        // "B[Done]", B starts as "B", and the second statement changes its label to "Done" without
        // adding a node.
        auto found = m_index.constFind(id);
        if (found == m_index.constEnd()) {
            FlowGraph::Node n{id, id, Shape::rect, clusterStack.isEmpty() ? QString() : clusterStack.last()};
            m_index.insert(id, int(graph.nodes.size()));
            graph.nodes.append(n);
            found = m_index.constFind(id);
        }
        // A mention without a shape leaves an earlier look alone; when several mentions bring one,
        // the last wins.
        if (look) {
            graph.nodes[*found].shape = look->first;
            graph.nodes[*found].label = look->second;
        }
        // A node named inside a subgraph belongs to it, also when it was first named before.
        if (!clusterStack.isEmpty())
            graph.nodes[*found].cluster = clusterStack.last();
    }
    // The pointer leads into `graph.nodes` and must be fetched again after node(), which may
    // append and move the list.
    FlowGraph::Node *find(const QString &id)
    {
        const auto found = m_index.constFind(id);
        return found == m_index.constEnd() ? nullptr : &graph.nodes[*found];
    }

private:
    // Id to position in `graph.nodes`. Nodes may therefore be appended but not removed or
    // reordered while the builder is still being asked for ids; readState() removes some only as
    // its last step.
    QHash<QString, int> m_index;
};

// One group of nodes joined by "&", each with its shape; none on an error.
std::optional<QStringList> nodeGroup(Cursor &c, GraphBuilder &b)
{
    QStringList ids;
    do {
        const QString id = c.name();
        if (id.isEmpty())
            return std::nullopt;
        Shape shape = Shape::rect;
        QString text;
        bool had = false;
        if (!c.shape(shape, text, had))
            return std::nullopt;
        // A class name after ":::" is read and dropped. It has to be consumed, or the line that
        // follows it would not be found.
        if (c.rest().startsWith(QLatin1String(":::"))) {
            c.moveTo(c.position() + 3);
            c.name();
        }
        // Nodes are entered while the line is still being read. If a later part fails, the caller
        // drops the whole graph, so nothing has to be undone.
        b.node(id, had ? std::optional<std::pair<Shape, QString>>({shape, text}) : std::nullopt);
        ids << id;
    } while (c.take(QLatin1String("&")));
    return ids;
}

// The blank at the end of most words keeps a node such as "classroom" or "styles" from being
// skipped. The acc words have none, since a colon may follow them directly.
bool ignored(const QString &line)
{
    static const char *const kWords[] = {"classDef ", "class ", "style ", "linkStyle ", "click ", "direction ",
                                         "accTitle", "accDescr", "callback "};
    for (const char *w : kWords)
        if (line.startsWith(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

// Reads the whole chart or gives none: one statement that cannot be read rejects it all, so a
// chart is not drawn with parts left out. read() passes the header as well because it holds the
// direction and may hold statements.
std::optional<FlowGraph> readFlowchart(const QString &header, const QStringList &lines)
{
    GraphBuilder b;
    const QStringList words = header.split(u' ', Qt::SkipEmptyParts);
    // value(1) is empty when the header is a bare "graph", which gives top-down. The ";" is taken
    // off so that "TD;" is still known.
    b.graph.direction = directionOf(words.value(1).remove(u';'), FlowGraph::Direction::topDown);
    static const QRegularExpression subgraph = EcmaRegex::compile(u"^subgraph\\s+(.+?)(?:\\s*\\[(.*)\\])?$");
    QStringList all = split(lines);
    // The header's own statements after a ";" ("graph TD; A-->B").
    if (const qsizetype semi = header.indexOf(u';'); semi >= 0)
        all = split({header.mid(semi + 1)}) + all;
    int clusters = 0;
    for (const QString &line : std::as_const(all)) {
        if (ignored(line))
            continue;
        // Closes the innermost subgraph. An "end" with none open is an error.
        if (line == QLatin1String("end")) {
            if (b.clusterStack.isEmpty())
                return std::nullopt;
            b.clusterStack.removeLast();
            continue;
        }
        // "subgraph one [First part]" is titled "First part"; without brackets the name itself is
        // the title.
        if (const QRegularExpressionMatch m = subgraph.match(line); m.hasMatch()) {
            FlowGraph::Cluster cluster;
            // Ids are counted, not taken from the name, so two subgraphs with the same name stay
            // apart. A parent is appended before its children, since it is already open when they
            // start.
            cluster.id = QStringLiteral("cluster_%1").arg(++clusters);
            const QString name = m.captured(1).trimmed();
            cluster.title = m.capturedStart(2) >= 0 ? labelText(m.captured(2)) : labelText(name);
            cluster.parent = b.clusterStack.isEmpty() ? QString() : b.clusterStack.last();
            b.graph.clusters.append(cluster);
            b.clusterStack.append(cluster.id);
            continue;
        }
        Cursor c(line);
        std::optional<QStringList> from = nodeGroup(c, b);
        if (!from)
            return std::nullopt;
        // Reads a chain pair by pair. A statement that is just a node skips the loop and only
        // declares that node.
        while (!c.atEnd()) {
            const std::optional<Link> l = link(c);
            if (!l)
                return std::nullopt;
            const std::optional<QStringList> to = nodeGroup(c, b);
            if (!to)
                return std::nullopt;
            // Every node on the left is joined to every node on the right: "A & B --> C & D" gives
            // four edges, all with the same label and style.
            for (const QString &f : *from)
                for (const QString &t : *to)
                    b.graph.edges.append({f, t, l->label, l->line, l->start, l->end});
            // The right group becomes the left one of the next line, so "A --> B --> C" gives A to
            // B and B to C.
            from = to;
        }
    }
    // A subgraph left open, or a chart without a node, is rejected as well.
    if (!b.clusterStack.isEmpty() || b.graph.nodes.isEmpty())
        return std::nullopt;
    return b.graph;
}

// --- state diagrams ------------------------------------------------------------------------

std::optional<FlowGraph> readState(const QString &, const QStringList &lines)
{
    static const QRegularExpression transition =
        EcmaRegex::compile(u"^(\\[\\*\\]|[^\\s:\\-\\[][^\\s:]*)\\s*-->\\s*(\\[\\*\\]|[^\\s:\\[][^\\s:]*)\\s*(?::(.*))?$");
    static const QRegularExpression aliased = EcmaRegex::compile(u"^state\\s+\"([^\"]*)\"\\s+as\\s+(\\S+)\\s*(\\{)?$");
    static const QRegularExpression declared = EcmaRegex::compile(u"^state\\s+(\\S+?)\\s*(<<(choice|fork|join)>>)?\\s*(\\{)?$");
    static const QRegularExpression described = EcmaRegex::compile(u"^([^\\s:\\[]+)\\s*:(.*)$");
    static const QRegularExpression noteLine = EcmaRegex::compile(u"^note\\s+(left|right)\\s+of\\s+\\S+\\s*(:.*)?$");

    GraphBuilder b;
    int clusters = 0;
    bool inNote = false;
    // Turns a transition's end into a node id. "[*]" means the start or the end depending on its
    // side of the arrow, so it cannot be one node.
    auto endpoint = [&](const QString &name, bool asSource) {
        if (name != QLatin1String("[*]")) {
            b.node(name, std::nullopt);
            return name;
        }
        const QString scope = b.clusterStack.isEmpty() ? QString() : b.clusterStack.last();
        // One start and one end for each cluster: "[*] --> A" gives "[*]start" at the top level
        // and "[*]startcluster_1" inside the first composite state. Further transitions in the
        // same scope share that node.
        const QString id = (asSource ? QStringLiteral("[*]start") : QStringLiteral("[*]end")) + scope;
        if (!b.find(id))
            b.node(id, std::pair<Shape, QString>{asSource ? Shape::start : Shape::end, QString()});
        return id;
    };
    QHash<QString, QString> clusterOf; // composite state -> its cluster
    for (const QString &line : lines) {
        // Inside a note each line is skipped, whatever it looks like, until "end note". The note's
        // text is not kept.
        if (inNote) {
            inNote = line != QLatin1String("end note");
            continue;
        }
        // Comes before ignored(), which would skip a direction line. An unknown word keeps the
        // present direction.
        if (line.startsWith(QLatin1String("direction "))) {
            b.graph.direction = directionOf(line.mid(10).trimmed(), b.graph.direction);
            continue;
        }
        if (ignored(line) || line == QLatin1String("--"))
            continue;
        if (const QRegularExpressionMatch n = noteLine.match(line); n.hasMatch()) {
            // With text after a colon the note ends on its own line; without it the note runs on
            // to "end note".
            inNote = n.capturedStart(2) < 0;
            continue;
        }
        if (line == QLatin1String("}")) {
            if (b.clusterStack.isEmpty())
                return std::nullopt;
            b.clusterStack.removeLast();
            continue;
        }
        // Opens a composite state as a cluster and makes no node for it. Its id is remembered in
        // `clusterOf`, because transitions name the state and not the cluster.
        auto openComposite = [&](const QString &id, const QString &title) {
            FlowGraph::Cluster cluster{QStringLiteral("cluster_%1").arg(++clusters), title,
                                       b.clusterStack.isEmpty() ? QString() : b.clusterStack.last()};
            b.graph.clusters.append(cluster);
            clusterOf.insert(id, cluster.id);
            b.clusterStack.append(cluster.id);
        };
        if (const QRegularExpressionMatch m = aliased.match(line); m.hasMatch()) {
            if (m.capturedStart(3) >= 0) {
                openComposite(m.captured(2), labelText(m.captured(1)));
                continue;
            }
            b.node(m.captured(2), std::pair<Shape, QString>{Shape::round, labelText(m.captured(1))});
            continue;
        }
        if (const QRegularExpressionMatch m = declared.match(line); m.hasMatch()) {
            if (m.capturedStart(4) >= 0) {
                openComposite(m.captured(1), m.captured(1));
                continue;
            }
            const QString kind = m.captured(3);
            // Fork and join both become a bar. These and the choice carry no label; a plain state
            // is labelled with its own name.
            const Shape shape = kind == QLatin1String("choice") ? Shape::choice
                                : kind.isEmpty()                ? Shape::round
                                                                : Shape::bar;
            b.node(m.captured(1), std::pair<Shape, QString>{shape, kind.isEmpty() ? m.captured(1) : QString()});
            continue;
        }
        // Has to come before the description below: "A-->B:go", written without blanks, would also
        // match there as a state called "A-->B".
        if (const QRegularExpressionMatch m = transition.match(line); m.hasMatch()) {
            const QString from = endpoint(m.captured(1), true);
            const QString to = endpoint(m.captured(2), false);
            b.graph.edges.append({from, to, labelText(m.captured(3)), FlowGraph::Line::solid, FlowGraph::Head::none,
                                  FlowGraph::Head::arrow});
            continue;
        }
        if (const QRegularExpressionMatch m = described.match(line); m.hasMatch()) {
            const QString id = m.captured(1);
            // Asked before node() adds the state, so that a new one is told from one met earlier.
            const bool known = b.find(id) != nullptr;
            b.node(id, std::nullopt);
            FlowGraph::Node *n = b.find(id);
            const QString text = labelText(m.captured(2));
            // The first description replaces the id as label and later ones add lines: "A: one"
            // and then "A: two" give "one" above "two".
            n->label = known && n->label != id ? n->label + u'\n' + text : text;
            if (n->shape == Shape::rect)
                n->shape = Shape::round;
            continue;
        }
        // A state named alone.
        if (!line.contains(u' ') && !line.contains(u':') && !line.contains(u'{')) {
            b.node(line, std::nullopt);
            continue;
        }
        return std::nullopt;
    }
    if (!b.clusterStack.isEmpty() || b.graph.nodes.isEmpty())
        return std::nullopt;
    // States are rounded; a transition into a composite state goes to its cluster's first state.
    for (FlowGraph::Node &n : b.graph.nodes)
        if (n.shape == Shape::rect)
            n.shape = Shape::round;
    for (FlowGraph::Edge &e : b.graph.edges) {
        // Waits until all lines are read, since a transition may name a composite state before it
        // is opened. Both ends are looked at, so a transition leaving a composite state starts
        // from its first node too.
        for (QString *end : {&e.from, &e.to}) {
            const QString cluster = clusterOf.value(*end);
            if (cluster.isEmpty())
                continue;
            // For "A --> Outer" followed by "state Outer {" and "[*] --> B", the first node in the
            // cluster is its start, and A is joined to that. A composite state named inside itself
            // carries its own cluster and must not be picked.
            for (const FlowGraph::Node &n : std::as_const(b.graph.nodes))
                if (n.cluster == cluster && n.id != *end) {
                    *end = n.id;
                    break;
                }
        }
    }
    // A composite state is its cluster, not a node of its own.
    b.graph.nodes.removeIf([&](const FlowGraph::Node &n) { return clusterOf.contains(n.id); });
    return b.graph;
}

} // namespace MermaidReader
