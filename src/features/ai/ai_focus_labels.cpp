/*
 * Keeps the wording of the focus labels in English, German and Persian and serves each language as
 * a hash from label key to text. One constant array holds the three wordings side by side, so a
 * key added once exists in all three languages. build() turns one column of it into a table, and
 * the three translations() functions each keep such a table from their first call on. labelKeys()
 * reads the same array, so its answer and the tables cannot drift apart. The array never changes
 * and the tables are handed out as const, so the functions can be called in any order.
 */
#include "features/ai/ai_options_service.h"

namespace {

// One row: a key and its three wordings, held as pointers to string literals, so a row owns
// nothing. Rows are filled by position and all four fields have the same type, so swapping two
// fields here without swapping the table's columns would still compile and show the wrong
// language. A row that stops short leaves its last pointers null, and QString::fromUtf8 turns a
// null pointer into an empty label.
struct Label
{
    // Must be unique in the array, because QHash::insert replaces the value of a key it already
    // holds and the later of two equal rows would win. That is why one option id can need several
    // keys: `problems` is the mathematics label, while physics shows the same id under
    // `problems_physics`, in English "Problem Solving and Calculations".
    const char *key;
    // Also what the languages without wording of their own show, such as Spanish or Japanese, so
    // an edit here reaches their users too.
    const char *en;
    // The umlauts take two bytes each in UTF-8, so this column has to be decoded as UTF-8; read as
    // Latin-1, each would turn into two wrong characters.
    const char *de;
    // Held in logical order, first letter first, as Unicode text is. An editor may draw the line
    // from right to left, which makes it easy to misjudge where the string begins and where its
    // closing quote stands.
    const char *fa;
};

// Persian writes the zero-width non-joiner between a word and its suffix; it is part of the text.
const Label kLabels[] = {
    {"formulas", "Formulas and Mathematical Relations", "Formeln und mathematische Beziehungen", "فرمول\u200cها و روابط ریاضی"},
    {"problems", "Problem Solving and Exercises", "Problemlösung und Übungen", "حل مسائل و تمرین\u200cها"},
    {"theory", "Definitions and Theorems", "Definitionen und Theoreme", "تعاریف و قضیه\u200cها"},
    {"applications", "Practical Applications", "Praktische Anwendungen", "کاربردهای عملی"},
    {"laws", "Laws and Formulas", "Gesetze und Formeln", "قوانین و فرمول\u200cها"},
    {"experiments", "Experiments and Phenomena", "Experimente und Phänomene", "آزمایش\u200cها و پدیده\u200cها"},
    {"problems_physics", "Problem Solving and Calculations", "Problemlösung und Berechnungen", "حل مسائل و محاسبات"},
    {"concepts", "Fundamental Concepts", "Grundlegende Konzepte", "مفاهیم بنیادی"},
    {"reactions", "Reactions and Equations", "Reaktionen und Gleichungen", "واکنش\u200cها و معادلات"},
    {"structures", "Structures and Molecular Formulas", "Strukturen und Summenformeln", "ساختارها و فرمول\u200cهای مولکولی"},
    {"lab_methods", "Laboratory Methods", "Labormethoden", "روش\u200cهای آزمایشگاهی"},
    {"principles", "Principles and Theories", "Prinzipien und Theorien", "اصول و نظریه\u200cها"},
    {"systems", "Biological Systems and Processes", "Biologische Systeme und Prozesse", "سیستم\u200cها و فرآیندهای زیستی"},
    {"terminology", "Terminology and Definitions", "Fachbegriffe und Definitionen", "اصطلاحات و تعاریف"},
    {"diagrams", "Diagrams and Structures", "Diagramme und Strukturen", "نمودارها و ساختارها"},
    {"processes", "Processes and Cycles", "Prozesse und Kreisläufe", "فرآیندها و چرخه\u200cها"},
    {"algorithms", "Algorithms and Data Structures", "Algorithmen und Datenstrukturen", "الگوریتم\u200cها و ساختمان داده\u200cها"},
    {"code_examples", "Code and Implementation", "Code und Implementierung", "کد و پیاده\u200cسازی"},
    {"concepts_cs", "Programming Concepts", "Programmierkonzepte", "مفاهیم برنامه\u200cنویسی"},
    {"debugging", "Debugging and Problem Solving", "Fehlersuche und Problemlösung", "اشکال\u200cزدایی و حل مسئله"},
    {"circuits", "Circuits and Schematics", "Schaltungen und Schaltpläne", "مدارها و نقشه\u200cها"},
    {"components", "Components and Functions", "Bauteile und Funktionen", "قطعات و کارکردها"},
    {"formulas_electronics", "Formulas and Calculations", "Formeln und Berechnungen", "فرمول\u200cها و محاسبات"},
    {"examples", "Examples and Repair", "Beispiele und Reparatur", "مثال\u200cها و تعمیر"},
    {"design", "Design and Drafting", "Entwurf und Konstruktion", "طراحی و نقشه\u200cکشی"},
    {"calculations", "Engineering Calculations", "Technische Berechnungen", "محاسبات مهندسی"},
    {"principles_eng", "Principles and Laws", "Prinzipien und Gesetze", "اصول و قوانین"},
    {"standards", "Standards and Regulations", "Normen und Vorschriften", "استانداردها و مقررات"},
    {"diseases", "Diseases and Symptoms", "Krankheiten und Symptome", "بیماری\u200cها و علائم"},
    {"anatomy", "Anatomy and Physiology", "Anatomie und Physiologie", "آناتومی و فیزیولوژی"},
    {"pharmacology", "Pharmacology and Treatment", "Pharmakologie und Behandlung", "داروشناسی و درمان"},
    {"diagnosis", "Diagnosis and Examination", "Diagnose und Untersuchung", "تشخیص و معاینه"},
    {"theories", "Theories and Approaches", "Theorien und Ansätze", "نظریه\u200cها و رویکردها"},
    {"disorders", "Disorders and Diagnosis", "Störungen und Diagnose", "اختلالات و تشخیص"},
    {"therapy", "Therapy Methods", "Therapiemethoden", "روش\u200cهای درمان"},
    {"research", "Research and Studies", "Forschung und Studien", "پژوهش\u200cها و مطالعات"},
    {"techniques", "Techniques and Methods", "Techniken und Methoden", "تکنیک\u200cها و روش\u200cها"},
    {"history", "History and Styles", "Geschichte und Stile", "تاریخچه و سبک\u200cها"},
    {"analysis", "Analysis and Critique", "Analyse und Kritik", "تحلیل و نقد"},
    {"practice", "Practice and Hands-on", "Übung und Praxis", "تمرین و کار عملی"},
    {"events", "Events and Dates", "Ereignisse und Daten", "رویدادها و تاریخ\u200cها"},
    {"figures", "Historical Figures", "Historische Persönlichkeiten", "شخصیت\u200cهای تاریخی"},
    {"causes_effects", "Causes and Effects", "Ursachen und Wirkungen", "علل و پیامدها"},
    {"timelines", "Timelines and Periods", "Zeitleisten und Epochen", "خط زمانی و دوره\u200cها"},
    {"models", "Models and Theories", "Modelle und Theorien", "مدل\u200cها و نظریه\u200cها"},
    {"calculations_econ", "Economic Calculations", "Ökonomische Berechnungen", "محاسبات اقتصادی"},
    {"policies", "Policies and Regulations", "Politik und Regulierung", "سیاست\u200cها و مقررات"},
    {"markets", "Markets and Analysis", "Märkte und Analyse", "بازارها و تحلیل"},
    {"authors", "Authors and Works", "Autoren und Werke", "نویسندگان و آثار"},
    {"analysis_lit", "Literary Analysis and Critique", "Literarische Analyse und Kritik", "تحلیل و نقد ادبی"},
    {"genres", "Literary Genres and Styles", "Literarische Gattungen und Stile", "گونه\u200cها و سبک\u200cهای ادبی"},
    {"contexts", "Historical-Social Contexts", "Historisch-soziale Kontexte", "بافت\u200cهای تاریخی-اجتماعی"},
    {"articled", "Articles and Determiners", "Artikel und Bestimmungswörter", "آرتیکل\u200cها و حروف تعریف"},
    {"verbs", "Verbs and Conjugations", "Verben und Konjugationen", "افعال و صرف آن\u200cها"},
    {"grammar", "Grammar and Structure", "Grammatik und Satzbau", "دستور زبان و ساختار"},
    {"vocabulary", "Vocabulary and Expressions", "Wortschatz und Ausdrücke", "واژگان و اصطلاحات"},
    {"pronunciation", "Pronunciation and Phonetics", "Aussprache und Phonetik", "تلفظ و آواشناسی"},
    {"idioms", "Idioms and Colloquial Language", "Redewendungen und Umgangssprache", "اصطلاحات و زبان محاوره"},
    {"characters", "Characters and Writing", "Schriftzeichen und Schreiben", "نویسه\u200cها و نگارش"},
    {"tones", "Tones and Intonation", "Töne und Intonation", "لحن\u200cها و آهنگ گفتار"},
    {"radicals", "Radicals and Roots", "Radikale und Wurzeln", "ریشه\u200cها و بن\u200cها"},
    {"culture", "Culture and Customs", "Kultur und Bräuche", "فرهنگ و آداب"},
    {"codes", "Codes and Regulations", "Gesetzbücher und Vorschriften", "قوانین و مقررات"},
    {"cases", "Cases and Judgments", "Fälle und Urteile", "پرونده\u200cها و آرا"},
    {"procedures", "Procedures and Court Rules", "Verfahren und Prozessordnung", "آیین دادرسی و رویه\u200cها"},
    {"terms", "Legal Terminology", "Juristische Fachbegriffe", "اصطلاحات حقوقی"},
    {"texts", "Sacred Texts and Traditions", "Heilige Schriften und Überlieferungen", "متون مقدس و سنت\u200cها"},
    {"principles_religion", "Principles and Rules", "Grundsätze und Regeln", "اصول و احکام"},
    {"history_religion", "History and Figures", "Geschichte und Persönlichkeiten", "تاریخ و شخصیت\u200cها"},
    {"interpretations", "Interpretation and Exegesis", "Auslegung und Exegese", "تفسیر و شرح"},
    {"maps", "Maps and Locations", "Karten und Orte", "نقشه\u200cها و مکان\u200cها"},
    {"physical", "Physical Geography", "Physische Geographie", "جغرافیای طبیعی"},
    {"human", "Human Geography", "Humangeographie", "جغرافیای انسانی"},
    {"environmental", "Environment and Climate", "Umwelt und Klima", "محیط زیست و اقلیم"},
    // The politics row's `systems` would otherwise show the biology label.
    {"systems_politics", "Political Systems and Structures", "Politische Systeme und Strukturen", "نظام\u200cها و ساختارهای سیاسی"},
    {"theories_politics", "Political Theories", "Politische Theorien", "نظریه\u200cهای سیاسی"},
    {"institutions", "Institutions and Organizations", "Institutionen und Organisationen", "نهادها و سازمان\u200cها"},
    {"events_politics", "Events and Developments", "Ereignisse und Entwicklungen", "رویدادها و تحولات"},
    {"theories_sociology", "Sociological Theories", "Soziologische Theorien", "نظریه\u200cهای جامعه\u200cشناسی"},
    {"research_methods", "Research Methods", "Forschungsmethoden", "روش\u200cهای پژوهش"},
    {"social_phenomena", "Social Phenomena", "Soziale Phänomene", "پدیده\u200cهای اجتماعی"},
    {"structures_social", "Social Structures", "Soziale Strukturen", "ساختارهای اجتماعی"},
    {"philosophers", "Philosophers and Views", "Philosophen und Ansichten", "فیلسوفان و دیدگاه\u200cها"},
    {"arguments", "Arguments and Logic", "Argumente und Logik", "استدلال\u200cها و منطق"},
    {"schools", "Philosophical Schools", "Philosophische Schulen", "مکتب\u200cهای فلسفی"},
    {"concepts_philosophy", "Concepts and Terms", "Begriffe und Termini", "مفاهیم و اصطلاحات"},
    {"strategies", "Strategies and Plans", "Strategien und Pläne", "راهبردها و برنامه\u200cها"},
    {"analysis_market", "Market Analysis", "Marktanalyse", "تحلیل بازار"},
    {"consumer", "Consumer Behavior", "Konsumentenverhalten", "رفتار مصرف\u200cکننده"},
    {"campaigns", "Campaigns and Advertising", "Kampagnen und Werbung", "کمپین\u200cها و تبلیغات"},
    {"directing", "Directing and Screenwriting", "Regie und Drehbuch", "کارگردانی و فیلمنامه\u200cنویسی"},
    {"cinematography", "Cinematography and Lighting", "Kameraführung und Beleuchtung", "فیلمبرداری و نورپردازی"},
    {"analysis_film", "Film Analysis and Criticism", "Filmanalyse und Filmkritik", "تحلیل و نقد فیلم"},
    {"history_film", "Film History", "Filmgeschichte", "تاریخ سینما"},
    {"theory_music", "Music Theory", "Musiktheorie", "تئوری موسیقی"},
    {"instruments", "Instruments and Performance", "Instrumente und Aufführung", "سازها و اجرا"},
    {"composers", "Composers and Works", "Komponisten und Werke", "آهنگسازان و آثار"},
    {"genres_music", "Styles and Genres", "Stile und Genres", "سبک\u200cها و ژانرها"},
    {"principles_design", "Design Principles", "Gestaltungsprinzipien", "اصول طراحی"},
    {"tools", "Tools and Software", "Werkzeuge und Software", "ابزارها و نرم\u200cافزارها"},
    {"process", "Design Process", "Gestaltungsprozess", "فرآیند طراحی"},
    {"critique", "Critique and Analysis", "Kritik und Analyse", "نقد و تحلیل"},
    {"ecosystems", "Ecosystems and Biomes", "Ökosysteme und Biome", "اکوسیستم\u200cها و زیست\u200cبوم\u200cها"},
    {"pollution", "Pollution and Environmental Issues", "Verschmutzung und Umweltprobleme", "آلودگی و مسائل زیست\u200cمحیطی"},
    {"conservation", "Conservation and Sustainability", "Naturschutz und Nachhaltigkeit", "حفاظت و پایداری"},
    {"climate", "Climate and Climate Change", "Klima und Klimawandel", "اقلیم و تغییرات اقلیمی"},
    {"exercises", "Exercises and Movements", "Übungen und Bewegungen", "تمرین\u200cها و حرکات"},
    {"nutrition", "Nutrition and Diet", "Ernährung und Diät", "تغذیه و رژیم غذایی"},
    {"physiology", "Sports Physiology", "Sportphysiologie", "فیزیولوژی ورزشی"},
    {"training", "Training Programs", "Trainingspläne", "برنامه\u200cهای تمرینی"},
    {"recipes", "Recipes", "Rezepte", "دستور پخت\u200cها"},
    {"techniques_culinary", "Cooking Techniques", "Kochtechniken", "فنون آشپزی"},
    {"ingredients", "Ingredients and Combinations", "Zutaten und Kombinationen", "مواد اولیه و ترکیب\u200cها"},
    {"equipment", "Tools and Equipment", "Werkzeuge und Ausstattung", "ابزار و تجهیزات"},
    {"celestial", "Celestial Objects", "Himmelskörper", "اجرام آسمانی"},
    {"physics_astro", "Astrophysics", "Astrophysik", "اخترفیزیک"},
    {"observation", "Observation and Telescopes", "Beobachtung und Teleskope", "رصد و تلسکوپ\u200cها"},
    {"cosmology", "Cosmology", "Kosmologie", "کیهان\u200cشناسی"},
};

// Makes the table of one language. The pointer to member picks the column, so one loop serves all
// three languages: for the row `laws`, &Label::en gives "Laws and Formulas" and &Label::de gives
// "Gesetze und Formeln". Nothing ties the two arguments together, so the caller has to pass a code
// and a column that belong to the same language.
LabelTable build(const char *lang, const char *Label::*field)
{
    LabelTable t;
    // The table carries its own language code under the reserved key `lang`, which
    // _getDefaultOptions() reads to choose its wording. It goes in before the rows, so a row with
    // that key would overwrite it; keep `lang` out of the array. A language that borrows a table
    // borrows this code as well: the table served for Spanish says "en", the one for Arabic "fa".
    t.insert(QStringLiteral("lang"), QString::fromLatin1(lang));
    // Keys are plain ASCII, for which Latin-1 is enough, while the labels need UTF-8. With unique
    // keys the finished table has one entry per row plus the one for `lang`.
    for (const Label &l : kLabels)
        t.insert(QString::fromLatin1(l.key), QString::fromUtf8(l.*field));
    return t;
}

} // namespace

// Returns a reference to the one English table of the process, so callers can keep it without
// copying. The forwarding structs in the header hand out this very object, which means that a
// table's address does not tell which language was asked for.
const LabelTable &TranslationsEn::translations()
{
    // A local static is built by the first caller, and C++ makes other threads wait until it is
    // ready. Building on demand also avoids any dependence on the order in which static objects of
    // different source files are constructed, and a language that is never asked for costs no
    // hash.
    static const LabelTable t = build("en", &Label::en);
    return t;
}

// No other language struct forwards to this table, so a change to the German column stays within
// German.
const LabelTable &TranslationsDe::translations()
{
    // Code and column have to change together: the code decides the wording of the default
    // options, the column that of the topic options. With "de" and &Label::en, an empty subject
    // would get German labels and a known subject English ones.
    static const LabelTable t = build("de", &Label::de);
    return t;
}

// Serves more than Persian: TranslationsAr forwards to it, and _getTranslations() falls back to it
// for a code it does not know.
const LabelTable &TranslationsFa::translations()
{
    // Has the same keys as the other two tables, since all are built from the same rows, so a key
    // found in one of them is found in the others as well.
    static const LabelTable t = build("fa", &Label::fa);
    return t;
}

// Reads the array instead of a built table because the array has a fixed order, while QHash
// iterates in an arbitrary one, and because `lang` is added only by build(). The result therefore
// starts with formulas, problems, theory, applications. The definition stands here and not with
// the rest of its class because kLabels is visible only inside this source file.
QStringList AIOptionsService::labelKeys()
{
    // Filled anew on each call, so a caller may sort or change its list without touching the
    // tables.
    QStringList keys;
    // A new row shows up here and in the three tables without further edits, but no option
    // displays it until the topic table names its key.
    for (const Label &l : kLabels)
        keys << QString::fromLatin1(l.key);
    return keys;
}
