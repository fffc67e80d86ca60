/*
 * Checks how MermaidReader turns diagram text into graphs, sequences, mindmaps and pies, and which
 * outcome it reports. A source is drawn, shown as source when its kind is known but not drawn, or
 * unreadable. Tables of short sources cover the shapes, lines and outcomes, and longer sources
 * check nesting, order and names. Nodes are looked up by id, while edges, clusters and items are
 * checked by their place in the text.
 */
#include "features/notebooks/diagram/mermaid_reader.h"

#include <gtest/gtest.h>

namespace {

using Outcome = MermaidReader::Outcome;
using Shape = FlowGraph::Shape;
using Line = FlowGraph::Line;
using Head = FlowGraph::Head;

// For flowcharts and state diagrams, which both fill the graph part. An unexpected outcome is
// recorded without ending the test, since a function that returns a value cannot use ASSERT.
FlowGraph graph(const char *source)
{
    const MermaidReader::Read r = MermaidReader::read(QString::fromUtf8(source));
    EXPECT_EQ(r.outcome, Outcome::drawn) << source;
    return r.diagram.graph;
}

TEST(MermaidReader, FlowchartNodesTakeTheirShapesAndTexts)
{
    // Brackets inside quotes belong to the label, <br> becomes a line break, and a bare A is a
    // rectangle labelled with its own id.
    const struct {
        const char *node;
        Shape shape;
        const char *label;
    } cases[] = {
        {"A[Box]", Shape::rect, "Box"},           {"A(Round)", Shape::round, "Round"},
        {"A([Pill])", Shape::stadium, "Pill"},    {"A[[Sub]]", Shape::subroutine, "Sub"},
        {"A[(Store)]", Shape::cylinder, "Store"}, {"A((Dot))", Shape::circle, "Dot"},
        {"A(((Two)))", Shape::doubleCircle, "Two"}, {"A>Flag]", Shape::asymmetric, "Flag"},
        {"A{Ask?}", Shape::rhombus, "Ask?"},      {"A{{Hex}}", Shape::hexagon, "Hex"},
        {"A[/In/]", Shape::parallelogram, "In"},  {"A[\\Out\\]", Shape::parallelogramAlt, "Out"},
        {"A[/Top\\]", Shape::trapezoid, "Top"},   {"A[\\Bottom/]", Shape::trapezoidAlt, "Bottom"},
        {"A[\"Quoted (with) [brackets]\"]", Shape::rect, "Quoted (with) [brackets]"},
        {"A[one<br>two]", Shape::rect, "one\ntwo"}, {"A", Shape::rect, "A"},
        {"گره[متن فارسی]", Shape::rect, "متن فارسی"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        // The joined byte array lives until the end of this statement, so the pointer stays valid
        // while graph() reads it.
        const FlowGraph g = graph((QByteArray("flowchart LR\n") + c.node).constData());
        ASSERT_EQ(g.nodes.size(), 1);
        EXPECT_EQ(g.nodes[0].shape, c.shape);
        EXPECT_EQ(g.nodes[0].label, QString::fromUtf8(c.label));
        EXPECT_EQ(g.direction, FlowGraph::Direction::leftRight);
    }
}

TEST(MermaidReader, FlowchartLinesTakeTheirKindsLabelsAndChains)
{
    // A label may stand between bars after the line or inside the line itself, and extra dashes,
    // as in the last case, change neither kind nor heads.
    const struct {
        const char *line;
        Line kind;
        Head start, end;
        const char *label;
    } cases[] = {
        {"A --> B", Line::solid, Head::none, Head::arrow, ""},
        {"A --- B", Line::solid, Head::none, Head::none, ""},
        {"A -.-> B", Line::dotted, Head::none, Head::arrow, ""},
        {"A ==> B", Line::thick, Head::none, Head::arrow, ""},
        {"A --o B", Line::solid, Head::none, Head::circle, ""},
        {"A --x B", Line::solid, Head::none, Head::cross, ""},
        {"A <--> B", Line::solid, Head::arrow, Head::arrow, ""},
        {"A ~~~ B", Line::invisible, Head::none, Head::none, ""},
        {"A -->|yes| B", Line::solid, Head::none, Head::arrow, "yes"},
        {"A -- maybe not --> B", Line::solid, Head::none, Head::arrow, "maybe not"},
        {"A -. later .-> B", Line::dotted, Head::none, Head::arrow, "later"},
        {"A == sure ==> B", Line::thick, Head::none, Head::arrow, "sure"},
        {"A---->B", Line::solid, Head::none, Head::arrow, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const FlowGraph g = graph((QByteArray("graph TD\n") + c.line).constData());
        ASSERT_EQ(g.edges.size(), 1);
        EXPECT_EQ(g.edges[0].line, c.kind);
        EXPECT_EQ(g.edges[0].startHead, c.start);
        EXPECT_EQ(g.edges[0].endHead, c.end);
        EXPECT_EQ(g.edges[0].label, QString::fromUtf8(c.label));
    }

    // The & fans out on both sides: B leads to C and D, and both lead on to E. The comment and the
    // style line add neither nodes nor edges.
    const FlowGraph chain = graph("flowchart TD\n  A[Start] --> B{Ok?} -->|yes| C & D --> E\n  %% a comment\n  style A fill:#f9f;");
    EXPECT_EQ(chain.nodes.size(), 5);
    EXPECT_EQ(chain.edges.size(), 5) << "A-B, B-C, B-D, C-E, D-E";
    EXPECT_EQ(chain.node("B")->shape, Shape::rhombus);
    // Semicolons separate statements just as line breaks do.
    EXPECT_EQ(graph("graph LR; A-->B; B-->C").edges.size(), 2);
}

TEST(MermaidReader, SubgraphsHoldTheirNodes)
{
    // Clusters are listed in the order they open, so the outer one is 0 and the inner one 1. A
    // node belongs to the innermost subgraph around it: b1 to the inner one, while c, named after
    // both have ended, has an empty cluster.
    const FlowGraph g = graph("flowchart TB\n  subgraph one [First part]\n    a1 --> a2\n    subgraph inner\n      b1\n    end\n  end\n  a2 --> c");
    ASSERT_EQ(g.clusters.size(), 2);
    EXPECT_EQ(g.clusters[0].title, "First part");
    EXPECT_EQ(g.clusters[1].parent, g.clusters[0].id);
    EXPECT_EQ(g.node("a1")->cluster, g.clusters[0].id);
    EXPECT_EQ(g.node("b1")->cluster, g.clusters[1].id);
    EXPECT_EQ(g.node("c")->cluster, "");

    // B first appears outside, in the line from A. Being named in S later moves it there, while A
    // stays where it was.
    const FlowGraph moved = graph("flowchart LR\n  A --> B\n  subgraph S\n    B\n  end");
    EXPECT_EQ(moved.node("B")->cluster, moved.clusters[0].id) << "a node named in a subgraph moves into it";
    EXPECT_EQ(moved.node("A")->cluster, "");
}

TEST(MermaidReader, SequenceDiagramsKeepTheirMessagesNotesAndBlocks)
{
    // Items count from the first message: five messages are 0 to 4, the two notes 5 and 6, the
    // loop 7 and its Ping 8. The autonumber and participant lines add none.
    const MermaidReader::Read r = MermaidReader::read(QStringLiteral(
        "sequenceDiagram\n  autonumber\n  participant A as Alice\n  actor B as Bob\n  A->>B: Hello\n  B-->>A: Hi\n"
        "  A-xB: Lost\n  A-)B: Later\n  A->B: Plain\n  Note over A,B: Both\n  Note right of B: Bob thinks\n"
        "  loop Every minute\n    A->>+C: Ping\n  end\n  alt ok\n    C->>A: fine\n  else not ok\n    C->>A: bad\n  end"));
    ASSERT_EQ(r.outcome, Outcome::drawn);
    const SequenceDiagram &s = r.diagram.sequence;
    EXPECT_TRUE(s.autonumber);
    ASSERT_EQ(s.participants.size(), 3);
    EXPECT_EQ(s.participants[0].label, "Alice");
    EXPECT_TRUE(s.participants[1].actor);
    // C is never declared; its first message makes it the third participant.
    EXPECT_EQ(s.participants[2].id, "C");
    using K = SequenceDiagram::Item::Kind;
    using H = SequenceDiagram::Head;
    ASSERT_GE(s.items.size(), 8);
    EXPECT_EQ(s.items[0].text, "Hello");
    EXPECT_EQ(s.items[0].head, H::arrow);
    EXPECT_EQ(s.items[1].arrow, SequenceDiagram::Arrow::dotted);
    EXPECT_EQ(s.items[2].head, H::cross);
    EXPECT_EQ(s.items[3].head, H::open);
    EXPECT_EQ(s.items[4].head, H::none);
    EXPECT_EQ(s.items[5].kind, K::note);
    EXPECT_EQ(s.items[5].placement, "over");
    // A note over two participants keeps the second one in `to`.
    EXPECT_EQ(s.items[5].to, "B");
    EXPECT_EQ(s.items[7].kind, K::blockStart);
    EXPECT_EQ(s.items[7].placement, "loop");
    EXPECT_EQ(s.items[7].text, "Every minute");
    EXPECT_EQ(s.items[8].to, "C") << "an activation mark is not part of the name";
    // Only the else line opens a section; alt itself starts a block, as loop does.
    int sections = 0;
    for (const SequenceDiagram::Item &i : s.items)
        sections += i.kind == K::blockSection ? 1 : 0;
    EXPECT_EQ(sections, 1);
}

TEST(MermaidReader, StateDiagramsHaveStartsEndsAndComposites)
{
    // [*] is a start when a line leaves it and an end when a line enters it, so one mark gives two
    // nodes. Inside Busy the same marks get ids of their own, with the cluster's id added.
    const FlowGraph g = graph("stateDiagram-v2\n  [*] --> Still\n  Still --> Moving : push\n  Moving --> [*]\n"
                              "  state \"Long named\" as L\n  Moving --> L\n  state Check <<choice>>\n  L --> Check\n"
                              "  state Busy {\n    [*] --> Working\n    Working --> [*]\n  }\n  Check --> Busy");
    EXPECT_EQ(g.node("[*]start")->shape, Shape::start);
    EXPECT_EQ(g.node("[*]end")->shape, Shape::end);
    EXPECT_EQ(g.node("Still")->shape, Shape::round);
    EXPECT_EQ(g.node("L")->label, "Long named");
    EXPECT_EQ(g.node("Check")->shape, Shape::choice);
    ASSERT_EQ(g.clusters.size(), 1);
    EXPECT_EQ(g.clusters[0].title, "Busy");
    EXPECT_FALSE(g.node("Busy")) << "a composite state is drawn as its frame";
    // Edges keep the order of the text, so 1 is the line from Still to Moving.
    EXPECT_EQ(g.edges[1].label, "push");
    EXPECT_EQ(g.edges.last().to, "[*]start" + g.clusters[0].id) << "a line into a composite state goes to its first state";
}

TEST(MermaidReader, MindmapsAndPiesReadTheirShapes)
{
    // Indentation sets the level: Water lies under Roots. The ::icon line stands at the level of
    // the children but adds none, which leaves Roots, Leaves and Seeds.
    const MermaidReader::Read map = MermaidReader::read(QStringLiteral("mindmap\n  root((Plants))\n    Roots\n      Water\n    [Leaves]\n    ::icon(fa fa-leaf)\n    Seeds"));
    ASSERT_EQ(map.outcome, Outcome::drawn);
    ASSERT_TRUE(map.diagram.mindmap);
    EXPECT_EQ(map.diagram.mindmap->title, "Plants");
    ASSERT_EQ(map.diagram.mindmap->children.size(), 3);
    EXPECT_EQ(map.diagram.mindmap->children[0].children[0].title, "Water");
    EXPECT_EQ(map.diagram.mindmap->children[1].title, "Leaves");

    const MermaidReader::Read pie = MermaidReader::read(QStringLiteral("pie showData title Pets\n  \"Dogs\" : 386\n  \"Cats\" : 85.5"));
    ASSERT_EQ(pie.outcome, Outcome::drawn);
    EXPECT_EQ(pie.diagram.pie.title, "Pets");
    EXPECT_TRUE(pie.diagram.pie.showData);
    // The values are kept as written, not turned into shares.
    EXPECT_EQ(pie.diagram.pie.values, (QList<double>{386, 85.5}));
}

TEST(MermaidReader, OtherKindsShowTheirSourceAndBrokenOnesNothing)
{
    // Front matter and an init directive are passed over before the kind is decided. Unreadable
    // covers unknown kinds, brackets and blocks left open, a line without a target, kinds with
    // nothing in them, a pie whose only value is 0, and a mindmap with two roots.
    const struct {
        const char *source;
        Outcome outcome;
    } cases[] = {
        {"classDiagram\n  A <|-- B", Outcome::shownAsSource},
        {"gantt\n  title Plan", Outcome::shownAsSource},
        {"---\ntitle: x\n---\nerDiagram\n  A ||--o{ B : has", Outcome::shownAsSource},
        {"%%{init: {'theme':'dark'}}%%\nflowchart LR\n  A-->B", Outcome::drawn},
        {"hello world", Outcome::unreadable},
        {"", Outcome::unreadable},
        {"flowchart TD\n  A[never closed --> B", Outcome::unreadable},
        {"flowchart TD\n  subgraph S\n  A", Outcome::unreadable},
        {"flowchart TD\n  A --> ", Outcome::unreadable},
        {"flowchart TD", Outcome::unreadable},
        {"sequenceDiagram\n  loop x\n  A->>B: y", Outcome::unreadable},
        {"sequenceDiagram\n  what is this", Outcome::unreadable},
        {"pie\n  \"Dogs\" : lots", Outcome::unreadable},
        {"pie\n  \"Nothing\" : 0", Outcome::unreadable},
        {"mindmap", Outcome::unreadable},
        {"mindmap\n  one\n  two", Outcome::unreadable},
        {"stateDiagram\n  state X {\n  A --> B", Outcome::unreadable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MermaidReader::read(QString::fromUtf8(c.source)).outcome, c.outcome) << c.source;
}

} // namespace
