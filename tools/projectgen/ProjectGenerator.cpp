/*
 * Produces the text of a synthetic project in one of three shapes: repeated processes, numbered
 * copies of a fixed company, or one large activity tree. The process and tree shapes append
 * statements to a Writer, which also holds the seeded random generator, so the same settings give
 * the same text; the company shape substitutes numbers in a template. Statements refer to each
 * other by key, and DemoBuilder accepts only keys given on earlier lines. Objects therefore come
 * before their relations, and both before the symbols and lines that draw them.
 */
#include "ProjectGenerator.h"

#include <QStringList>

#include <algorithm>
#include <random>

namespace {

// The sum of what writeProcess emits without a hub: 1 root, 44 activities, 5 units, 8 positions, 8
// persons, 2 products, 1 system and 1 location. It is not computed from the constants below, so a
// change to one of them must be carried over here. With a hub a process has 69, as the system is
// written once for the project.
constexpr int ObjectsPerProcess = 70;
constexpr int Activities = 44;
constexpr int Units = 5;
constexpr int Positions = 8; // also the persons, one each
constexpr int Products = 2;
// Symbols in a row of the flow diagram; 44 activities fill seven rows and put two in an eighth.
constexpr int Columns = 6;

// Collects statements and joins them in text(). The order of pick calls is part of the output: an
// added or moved call shifts the choices after it for the same seed.
class Writer
{
public:
    explicit Writer(uint32_t seed) : m_random(seed) {}

    void line(const QString &text) { m_lines.append(text); }
    // The name goes between the quotes without escaping, so it must hold neither a quote nor a
    // backslash, which DemoBuilder's tokenize would read as the end of the text or as an escape.
    void object(const QString &key, const char *type, const QString &name)
    {
        line(QStringLiteral("object %1 %2 \"%3\"").arg(key, QLatin1String(type), name));
    }
    void relation(const QString &key, const char *type, const QString &from, const QString &to)
    {
        line(QStringLiteral("relation %1 %2 %3 %4").arg(key, QLatin1String(type), from, to));
    }
    // Yields 0 to count - 1; count must be at least 1, since it is the divisor. The engine's
    // sequence is fixed by the C++ standard, while the results of the standard distributions may
    // differ between libraries.
    int pick(int count) { return int(m_random() % uint32_t(count)); }
    // The last line needs its newline added, as join puts one only between lines.
    QString text() const { return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    std::mt19937 m_random;
    QStringList m_lines;
};

// The underscore keeps the two numbers apart: process 1, index 12 gives a1_12 and process 11,
// index 2 gives a11_2. Each kind of element needs its own prefix, as they all share one set of
// keys.
QString key(const char *prefix, int process, int index)
{
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(process).arg(index);
}

// One process: its objects, relations and flow diagram.
void writeProcess(Writer &w, int p, bool hub)
{
    const QString root = key("p", p, 0);
    w.object(root, "ACT", QStringLiteral("Process %1").arg(p));
    for (int i = 0; i < Activities; ++i) {
        w.object(key("a", p, i), "ACT", QStringLiteral("Activity %1.%2").arg(p).arg(i));
        w.relation(key("ahi", p, i), "AHI", root, key("a", p, i));
    }
    for (int i = 0; i < Units; ++i) {
        w.object(key("u", p, i), "OUN", QStringLiteral("Unit %1.%2").arg(p).arg(i));
        // Unit 0 is the parent of the other four, so the uhi keys run from 1 to 4; writeOrgChart
        // counts on that when it draws them.
        if (i > 0)
            w.relation(key("uhi", p, i), "UHI", key("u", p, 0), key("u", p, i));
    }
    for (int i = 0; i < Positions; ++i) {
        w.object(key("pos", p, i), "POS", QStringLiteral("Position %1.%2").arg(p).arg(i));
        w.object(key("per", p, i), "PER", QStringLiteral("Person %1.%2").arg(p).arg(i));
        // Positions are dealt over the units in turn: 0 to 4 go to units 0 to 4, and 5 to 7 to
        // units 0 to 2. writeOrgChart repeats the same remainder to find the unit where a line
        // must end.
        w.relation(key("mem", p, i), "MEM", key("pos", p, i), key("u", p, i % Units));
        w.relation(key("stf", p, i), "STF", key("per", p, i), key("pos", p, i));
    }
    for (int i = 0; i < Products; ++i)
        w.object(key("pro", p, i), "PRO", QStringLiteral("Product %1.%2").arg(p).arg(i));
    // With a hub this is the key of the one system that GenerateProjectSource writes before the
    // first process.
    const QString system = hub ? QStringLiteral("hub") : key("ins", p, 0);
    if (!hub)
        w.object(system, "INS", QStringLiteral("System %1").arg(p));
    w.object(key("loc", p, 0), "LOC", QStringLiteral("Location %1").arg(p));
    w.relation(key("ulo", p, 0), "ULO", key("u", p, 0), key("loc", p, 0));

    for (int i = 0; i < Activities; ++i) {
        const QString act = key("a", p, i);
        // The bounds keep both targets among the activities written above, which gives 43 flows to
        // the next activity and 42 to the one after it. The diagram draws only the first kind.
        if (i + 1 < Activities)
            w.relation(key("flo", p, i), "FLO", act, key("a", p, i + 1));
        if (i + 2 < Activities)
            w.relation(key("skip", p, i), "FLO", act, key("a", p, i + 2));
        // Two draws for each activity, a position here and a product below. They stand in separate
        // statements, so their order is fixed.
        w.relation(key("iac", p, i), "IAC", key("pos", p, w.pick(Positions)), act);
        w.relation(key("sus", p, i), "SUS", act, system);
        // Even activities yield a product and odd ones take one in, so the ends swap places: OUT
        // runs from the activity, INP towards it.
        if (i % 2 == 0)
            w.relation(key("out", p, i), "OUT", act, key("pro", p, w.pick(Products)));
        else
            w.relation(key("inp", p, i), "INP", key("pro", p, w.pick(Products)), act);
    }

    const QString diagram = key("fdi", p, 0);
    w.line(QStringLiteral("diagram %1 FDI \"Process %2\" root %3").arg(diagram).arg(p).arg(root));
    for (int i = 0; i < Activities; ++i) {
        // Inside the default drawing of x -2104 to 6314 and y 1488 to -4464.
        const int left = 100 + (i % Columns) * 1000;
        // y falls going down. Activity 43 stands in column 1 of row 7, at left 1100 and top -3740,
        // and ends at -4140; the rightmost column ends at 5900. DemoBuilder refuses a symbol
        // outside its diagram, so more rows or wider steps must be checked against the limits
        // above.
        const int top = -100 - (i / Columns) * 520;
        w.line(QStringLiteral("symbol %1 %2 S24 %3 %4 %5 800 400")
                   .arg(key("s", p, i), diagram, key("a", p, i))
                   .arg(left)
                   .arg(top));
    }
    // Symbol i shows activity i, so the line's ends agree with the ends of relation flo i, as
    // DemoBuilder demands.
    for (int i = 0; i + 1 < Activities; ++i) {
        w.line(QStringLiteral("line %1 %2 S93 %3 %4 %5")
                   .arg(key("l", p, i), diagram, key("flo", p, i), key("s", p, i),
                        key("s", p, i + 1)));
    }
}

// Draws the organisation of process 0 and so must follow the writeProcess call for it. The chart's
// own keys hold no underscore and cannot clash with those made by key().
void writeOrgChart(Writer &w)
{
    w.line(QStringLiteral("diagram och OCH \"Organisation\" root %1").arg(key("u", 0, 0)));
    for (int i = 0; i < Units; ++i) {
        w.line(QStringLiteral("symbol ou%1 och S14 %2 %3 -100 1000 500")
                   .arg(i)
                   .arg(key("u", 0, i))
                   .arg(100 + i * 1200));
    }
    // Five positions to a row, each below its own unit. Position 6 belongs to unit 1 and stands at
    // left 1300, top -2500.
    for (int i = 0; i < Positions; ++i) {
        w.line(QStringLiteral("symbol op%1 och S15 %2 %3 %4 1000 500")
                   .arg(i)
                   .arg(key("pos", 0, i))
                   .arg(100 + (i % Units) * 1200)
                   .arg(-1700 - (i / Units) * 800));
    }
    for (int i = 1; i < Units; ++i)
        w.line(QStringLiteral("line ol%1 och S17 %2 ou0 ou%1").arg(i).arg(key("uhi", 0, i)));
    for (int i = 0; i < Positions; ++i) {
        w.line(QStringLiteral("line om%1 och S18 %2 op%1 ou%3")
                   .arg(i)
                   .arg(key("mem", 0, i))
                   .arg(i % Units));
    }
}

// One company of the demonstration project, "@" standing for its number:
// its organisation and chart, its sales process and flow diagram.
constexpr int ObjectsPerCompany = 27;
// Keys have no digits before the company's number, so board1 and board11 stay different. Each "@"
// is replaced, also inside names, so the text cannot use one literally. It ends with a newline,
// which lets copies follow each other directly. An object statement added or removed here changes
// the count of 27 above; diagrams, symbols and lines do not enter into it.
const char *const Company =
    R"(object board@ OUN "Company @" SHORT_DESC "The company as a whole, led by its director."
object sales@ OUN "Sales @" SHORT_DESC "Advises customers and sells bicycles in the shop."
object workshop@ OUN "Workshop @" SHORT_DESC "Assembles and repairs bicycles."
object admin@ OUN "Administration @" SHORT_DESC "Keeps the books and sends the invoices."
relation uhSales@ UHI board@ sales@
relation uhWorkshop@ UHI board@ workshop@
relation uhAdmin@ UHI board@ admin@
object director@ POS "Director @"
object salesMgr@ POS "Sales manager @"
object seller@ POS "Salesperson @"
object mechanic@ POS "Mechanic @"
object bookkeeper@ POS "Bookkeeper @"
relation mgtBoard@ MGT director@ board@
relation mgtSales@ MGT salesMgr@ sales@
relation memSeller@ MEM seller@ sales@
relation memMechanic@ MEM mechanic@ workshop@
relation memBookkeeper@ MEM bookkeeper@ admin@
object anna@ PER "Anna de Vries @"
object bram@ PER "Bram Jansen @"
object carla@ PER "Carla Smit @"
object daan@ PER "Daan Bakker @"
object eva@ PER "Eva Visser @"
relation stfAnna@ STF anna@ director@
relation stfBram@ STF bram@ salesMgr@
relation stfCarla@ STF carla@ seller@
relation stfDaan@ STF daan@ mechanic@
relation stfEva@ STF eva@ bookkeeper@
object shop@ LOC "Main street shop @"
relation locSales@ ULO sales@ shop@
relation locWorkshop@ ULO workshop@ shop@
object sell@ ACT "Sell a bicycle @" SHORT_DESC "From the customer's first question to the delivered bicycle."
object advise@ ACT "Advise the customer @"
object order@ ACT "Order the parts @"
object assemble@ ACT "Assemble the bicycle @"
object invoice@ ACT "Send the invoice @"
object deliver@ ACT "Deliver the bicycle @"
object inStock@ DEC "Parts in stock? @"
object walkIn@ STA "Customer walks in @"
object done@ END "Bicycle delivered @"
relation ahAdvise@ AHI sell@ advise@
relation ahOrder@ AHI sell@ order@
relation ahAssemble@ AHI sell@ assemble@
relation ahInvoice@ AHI sell@ invoice@
relation ahDeliver@ AHI sell@ deliver@
relation fStart@ FLO walkIn@ advise@
relation fAdvise@ FLO advise@ inStock@
relation fYes@ FLO inStock@ assemble@
relation fNo@ FLO inStock@ order@
relation fOrder@ FLO order@ assemble@
relation fAssemble@ FLO assemble@ invoice@
relation fInvoice@ FLO invoice@ deliver@
relation fDeliver@ FLO deliver@ done@
object bicycle@ PRO "Bicycle @"
object invoiceDoc@ PRO "Invoice @"
relation outBicycle@ OUT assemble@ bicycle@
relation outInvoice@ OUT invoice@ invoiceDoc@
relation inBicycle@ INP bicycle@ deliver@
object shopSystem@ INS "Shop system @" SHORT_DESC "Stock, orders and invoices."
relation useAdvise@ SUS advise@ shopSystem@
relation useOrder@ SUS order@ shopSystem@
relation useInvoice@ SUS invoice@ shopSystem@
relation parSeller@ IAC seller@ advise@
diagram orgChart@ OCH "Organisation of company @" root board@
symbol sBoard@ orgChart@ S14 board@ 3100 -100 1400 900
symbol sDirector@ orgChart@ S15 director@ 4800 -100 1400 900
symbol sSales@ orgChart@ S14 sales@ 850 -1700 1300 900
symbol sWorkshop@ orgChart@ S14 workshop@ 3100 -1700 1400 900
symbol sAdmin@ orgChart@ S14 admin@ 4800 -1700 1400 900
symbol sSalesMgr@ orgChart@ S15 salesMgr@ 100 -3300 1300 900
symbol sSeller@ orgChart@ S15 seller@ 1600 -3300 1300 900
symbol sMechanic@ orgChart@ S15 mechanic@ 3100 -3300 1400 900
symbol sBookkeeper@ orgChart@ S15 bookkeeper@ 4800 -3300 1400 900
line lUhSales@ orgChart@ S17 uhSales@ sBoard@ sSales@
line lUhWorkshop@ orgChart@ S17 uhWorkshop@ sBoard@ sWorkshop@
line lUhAdmin@ orgChart@ S17 uhAdmin@ sBoard@ sAdmin@
line lMgtBoard@ orgChart@ S112 mgtBoard@ sDirector@ sBoard@
line lMgtSales@ orgChart@ S112 mgtSales@ sSalesMgr@ sSales@
line lMemSeller@ orgChart@ S18 memSeller@ sSeller@ sSales@
line lMemMechanic@ orgChart@ S18 memMechanic@ sMechanic@ sWorkshop@
line lMemBookkeeper@ orgChart@ S18 memBookkeeper@ sBookkeeper@ sAdmin@
diagram flow@ FDI "Selling a bicycle @" root sell@
symbol sWalkIn@ flow@ S71 walkIn@ 100 -100 1440 600
symbol sAdvise@ flow@ S24 advise@ 100 -1000 1440 600
symbol sInStock@ flow@ S25 inStock@ 100 -1900 1440 600
symbol sOrder@ flow@ S24 order@ 2300 -1900 1440 600
symbol sAssemble@ flow@ S24 assemble@ 100 -2800 1440 600
symbol sInvoice@ flow@ S24 invoice@ 100 -3700 1440 600
symbol sDeliver@ flow@ S24 deliver@ 2300 -3700 1440 600
symbol sDone@ flow@ S100 done@ 4500 -3700 1440 600
line lStart@ flow@ S28 fStart@ sWalkIn@ sAdvise@
line lAdvise@ flow@ S74 fAdvise@ sAdvise@ sInStock@
line lYes@ flow@ S77 fYes@ sInStock@ sAssemble@
line lNo@ flow@ S77 fNo@ sInStock@ sOrder@
line lOrder@ flow@ S93 fOrder@ sOrder@ sAssemble@
line lAssemble@ flow@ S93 fAssemble@ sAssemble@ sInvoice@
line lInvoice@ flow@ S93 fInvoice@ sInvoice@ sDeliver@
line lDeliver@ flow@ S76 fDeliver@ sDeliver@ sDone@
)";

// Makes no use of the seed or the hub setting.
QString demoShapedSource(const ProjectShape &shape)
{
    const QString company = QString::fromUtf8(Company);
    // Rounds up to whole companies: 100 objects give 126 / 27 = 4 companies with 108 objects.
    const int companies = (std::max(shape.objects, 1) + ObjectsPerCompany - 1) / ObjectsPerCompany;
    QString text = QStringLiteral("project \"Demo-shaped %1\"\n").arg(shape.objects);
    // Only a hint to save reallocations. A one-digit number takes the place of "@" without growth;
    // each further digit adds one character per "@".
    text.reserve(companies * (company.size() + 400));
    // replace works in place, hence a fresh copy of the template for each company.
    for (int c = 0; c < companies; ++c)
        text += QString(company).replace(QLatin1Char('@'), QString::number(c));
    return text;
}

// The activity tree: half the objects are activities in a tree of ten
// children each, every one with two inputs and two outputs among the
// products, one information system and one application it uses; every fifth
// activity flows to the next (each flow carries its unnamed flow object), and
// an organisation of units, positions and persons. Flow diagrams of 70
// activities each show overlapping runs of the activities with their flows,
// so that most activities are drawn twice, and one diagram of 200 shows the
// first 200.
constexpr int TreeChildren = 10;
constexpr int TreeDiagramSymbols = 70;
constexpr int TreeLargeDiagramSymbols = 200;

// A run of activities drawn on one diagram, `columns` to a row, with a line
// for each flow between two of them.
void writeTreeDiagram(Writer &w, const QString &diagram, int first, int count, int activities,
                      int columns, int width, int height)
{
    // Leaves gaps of half a height and a fifth of a width. A run of 70 in 10 columns of 500 by 300
    // ends at x 6000 and y -3100, and the 200 in 20 columns of 250 by 250 end at x 6050 and y
    // -3725.
    const int rowStep = height + height / 2;
    const int columnStep = width + width / 5;
    for (int k = 0; k < count; ++k) {
        // A run that passes the last activity goes on at a0.
        const int act = (first + k) % activities;
        w.line(QStringLiteral("symbol %1_%2 %1 S24 a%3 %4 %5 %6 %7")
                   .arg(diagram)
                   .arg(k)
                   .arg(act)
                   .arg(100 + (k % columns) * columnStep)
                   .arg(-100 - (k / columns) * rowStep)
                   .arg(width)
                   .arg(height));
    }
    for (int k = 0; k + 1 < count; ++k) {
        const int act = (first + k) % activities;
        // Matches the loop in treeShapedSource that writes the f relations, so each key named here
        // exists. The second test leaves out the last activity, which has no flow and is followed
        // by a0 in a wrapped run. On fd1, which starts at a35, f35 joins symbols fd1_0 and fd1_1.
        if (act % 5 == 0 && act + 1 < activities)
            w.line(QStringLiteral("line %1_l%2 %1 S93 f%3 %1_%2 %1_%4")
                       .arg(diagram)
                       .arg(k)
                       .arg(act)
                       .arg(k + 1));
    }
}

QString treeShapedSource(const ProjectShape &shape)
{
    // The floor keeps each group below non-empty, which pick and the remainders need. At 100 there
    // are 50 activities, 20 products, 2 systems, 2 applications, 2 units, 7 positions and 7
    // persons; with the 10 flow objects that makes 100 again.
    const int objects = std::max(shape.objects, 100);
    const int activities = objects / 2;
    const int products = objects / 5;
    const int systems = objects / 50;
    const int units = objects / 50;
    // Multiplying first keeps the fraction: 150 objects give 10 positions, not 7.
    const int positions = objects * 7 / 100; // and as many persons
    Writer w(shape.seed);
    w.line(QStringLiteral("project \"Activity tree %1\"").arg(shape.objects));
    for (int i = 0; i < products; ++i)
        w.object(QStringLiteral("pro%1").arg(i), "PRO", QStringLiteral("Product %1").arg(i));
    for (int i = 0; i < systems; ++i) {
        w.object(QStringLiteral("ins%1").arg(i), "INS", QStringLiteral("System %1").arg(i));
        w.object(QStringLiteral("app%1").arg(i), "APP", QStringLiteral("Application %1").arg(i));
    }
    for (int i = 0; i < units; ++i) {
        const QString unit = QStringLiteral("u%1").arg(i);
        w.object(unit, "OUN", QStringLiteral("Unit %1").arg(i));
        // Units 1 to 10 hang under unit 0, 11 to 20 under unit 1. The parent has the smaller
        // number and so is already written. The activities below follow the same rule.
        if (i > 0)
            w.relation(QStringLiteral("uhi%1").arg(i), "UHI",
                       QStringLiteral("u%1").arg((i - 1) / TreeChildren), unit);
    }
    for (int i = 0; i < positions; ++i) {
        const QString position = QStringLiteral("pos%1").arg(i);
        const QString person = QStringLiteral("per%1").arg(i);
        w.object(position, "POS", QStringLiteral("Position %1").arg(i));
        w.object(person, "PER", QStringLiteral("Person %1").arg(i));
        w.relation(QStringLiteral("mem%1").arg(i), "MEM", position,
                   QStringLiteral("u%1").arg(i % units));
        w.relation(QStringLiteral("stf%1").arg(i), "STF", person, position);
    }
    for (int i = 0; i < activities; ++i) {
        const QString act = QStringLiteral("a%1").arg(i);
        w.object(act, "ACT", QStringLiteral("Activity %1").arg(i));
        if (i > 0)
            w.relation(QStringLiteral("ahi%1").arg(i), "AHI",
                       QStringLiteral("a%1").arg((i - 1) / TreeChildren), act);
        // Each draw stands for a pair of neighbouring products, wrapping at the end: with 20
        // products, 19 gives pro19 and pro0. As there are at least 20, the two differ.
        const int input = w.pick(products);
        const int output = w.pick(products);
        for (int k = 0; k < 2; ++k) {
            w.relation(QStringLiteral("inp%1_%2").arg(i).arg(k), "INP",
                       QStringLiteral("pro%1").arg((input + k) % products), act);
            w.relation(QStringLiteral("out%1_%2").arg(i).arg(k), "OUT", act,
                       QStringLiteral("pro%1").arg((output + k) % products));
        }
        w.relation(QStringLiteral("sus%1").arg(i), "SUS", act,
                   QStringLiteral("ins%1").arg(w.pick(systems)));
        w.relation(QStringLiteral("too%1").arg(i), "TOO", act,
                   QStringLiteral("app%1").arg(w.pick(systems)));
    }
    // Needs a loop of its own, since a flow names activity i + 1, which is not yet written while
    // activity i is.
    for (int i = 0; i + 1 < activities; i += 5)
        w.relation(QStringLiteral("f%1").arg(i), "FLO", QStringLiteral("a%1").arg(i),
                   QStringLiteral("a%1").arg(i + 1));
    // 700 diagrams at 50 000 objects, each run starting half a diagram after
    // the one before.
    const int diagrams = std::max(1, objects * 7 / 500);
    for (int d = 0; d < diagrams; ++d) {
        // Runs start 35 activities apart, so d = 1 begins at a35 and has its parent a3 as root. At
        // 1 000 objects 14 runs cover 500 activities; the last begins at a455 and wraps round to
        // a24.
        const int first = (d * TreeDiagramSymbols / 2) % activities;
        const QString key = QStringLiteral("fd%1").arg(d);
        w.line(QStringLiteral("diagram %1 FDI \"Flow %2\" root a%3")
                   .arg(key)
                   .arg(d)
                   .arg(first > 0 ? (first - 1) / TreeChildren : 0));
        // With fewer than 70 activities the run is cut to their number, so that none appears twice
        // on one diagram.
        writeTreeDiagram(w, key, first, std::min(TreeDiagramSymbols, activities), activities, 10,
                         500, 300);
    }
    w.line(QStringLiteral("diagram fdall FDI \"Overview\" root a0"));
    writeTreeDiagram(w, QStringLiteral("fdall"), 0, std::min(TreeLargeDiagramSymbols, activities),
                     activities, 20, 250, 250);
    return w.text();
}

} // namespace

QString GenerateProjectSource(const ProjectShape &shape)
{
    if (shape.kind == ProjectShape::Kind::Demo)
        return demoShapedSource(shape);
    if (shape.kind == ProjectShape::Kind::Tree)
        return treeShapedSource(shape);
    Writer w(shape.seed);
    w.line(QStringLiteral("project \"Generated %1\"").arg(shape.objects));
    // Must come before the processes, whose SUS relations name this key.
    if (shape.hub)
        w.object(QStringLiteral("hub"), "INS", QStringLiteral("Central system"));
    // Rounds up: 1000 objects give 1069 / 70 = 15 processes.
    const int processes = (std::max(shape.objects, 1) + ObjectsPerProcess - 1) / ObjectsPerProcess;
    for (int p = 0; p < processes; ++p)
        writeProcess(w, p, shape.hub);
    // At least one process is written above, so process 0 is there to be drawn.
    writeOrgChart(w);
    return w.text();
}
