/*
 * Looks up the display name of a deck subject in a fixed table with one row per subject and one
 * column per language. A lookup cleans the subject, finds its row through a hash built from the
 * table on first use, then finds the column by the position of the language code in kLanguages. A
 * language without a column falls back to English, and a subject without a row is only
 * capitalised. Neither table nor hash changes once built, so calls may come in any order.
 */
#include "utils/theme_translations.h"

#include <QHash>

#include <array>
#include <optional>

namespace {

// Columns, in this order.
const std::array<QLatin1String, 16> kLanguages{
    QLatin1String("en"), QLatin1String("fa"), QLatin1String("fr"), QLatin1String("de"),
    QLatin1String("es"), QLatin1String("it"), QLatin1String("nl"), QLatin1String("sv"),
    QLatin1String("no"), QLatin1String("tr"), QLatin1String("ar"), QLatin1String("zh"),
    QLatin1String("ja"), QLatin1String("ru"), QLatin1String("el"), QLatin1String("ko")};

// One subject: the keys that lead to it and its name in each language. Names are matched to
// languages by position alone, so names[i] belongs to kLanguages[i]; swapping two names in a row,
// or two codes in kLanguages, shows the wrong language with no error. In the math row, index 6
// holds the Dutch "Wiskunde" because "nl" is the seventh code.
struct Row {
    // The subject keys that share this row (a language and its country, for instance).
    std::array<const char *, 2> keys; // the second may be empty
    // The size must equal that of kLanguages, because nameIn indexes both with the same number. A
    // row with too many names does not compile, but one with too few does, and its last entries
    // are then null pointers. A new language therefore needs a larger size here and in kLanguages,
    // plus one more name at the end of each row.
    std::array<const char16_t *, 16> names;
};

// Persian compound names keep their zero-width non-joiner (U+200C) between the two words.
const Row kRows[] = {
    {{"math", nullptr},
     {u"Math", u"ریاضی", u"Mathématiques", u"Mathematik", u"Matemáticas", u"Matematica", u"Wiskunde", u"Matematik", u"Matematikk", u"Matematik", u"رياضيات", u"数学", u"数学", u"Математика", u"Μαθηματικά", u"수학"}},
    {{"biology", nullptr},
     {u"Biology", u"زیست\u200Cشناسی", u"Biologie", u"Biologie", u"Biología", u"Biologia", u"Biologie", u"Biologi", u"Biologi", u"Biyoloji", u"أحياء", u"生物学", u"生物学", u"Биология", u"Βιολογία", u"생물학"}},
    {{"chemistry", nullptr},
     {u"Chemistry", u"شیمی", u"Chimie", u"Chemie", u"Química", u"Chimica", u"Scheikunde", u"Kemi", u"Kjemi", u"Kimya", u"كيمياء", u"化学", u"化学", u"Химия", u"Χημεία", u"화학"}},
    {{"physics", nullptr},
     {u"Physics", u"فیزیک", u"Physique", u"Physik", u"Física", u"Fisica", u"Natuurkunde", u"Fysik", u"Fysikk", u"Fizik", u"فيزياء", u"物理学", u"物理学", u"Физика", u"Φυσική", u"물리학"}},
    {{"computer", nullptr},
     {u"Computer Science", u"کامپیوتر", u"Informatique", u"Informatik", u"Informática", u"Informatica", u"Informatica", u"Datavetenskap", u"Informatikk", u"Bilgisayar", u"حاسوب", u"计算机科学", u"コンピュータ", u"Информатика", u"Πληροφορική", u"컴퓨터 과학"}},
    {{"astronomy", nullptr},
     {u"Astronomy", u"نجوم", u"Astronomie", u"Astronomie", u"Astronomía", u"Astronomia", u"Astronomie", u"Astronomi", u"Astronomi", u"Astronomi", u"علم الفلك", u"天文学", u"天文学", u"Астрономия", u"Αστρονομία", u"천문학"}},
    {{"english", nullptr},
     {u"English", u"انگلیسی", u"Anglais", u"Englisch", u"Inglés", u"Inglese", u"Engels", u"Engelska", u"Engelsk", u"İngilizce", u"الإنجليزية", u"英语", u"英語", u"Английский", u"Αγγλικά", u"영어"}},
    {{"french", "france"},
     {u"French", u"فرانسوی", u"Français", u"Französisch", u"Francés", u"Francese", u"Frans", u"Franska", u"Fransk", u"Fransızca", u"الفرنسية", u"法语", u"フランス語", u"Французский", u"Γαλλικά", u"프랑스어"}},
    {{"german", nullptr},
     {u"German", u"آلمانی", u"Allemand", u"Deutsch", u"Alemán", u"Tedesco", u"Duits", u"Tyska", u"Tysk", u"Almanca", u"الألمانية", u"德语", u"ドイツ語", u"Немецкий", u"Γερμανικά", u"독일어"}},
    {{"spanish", "spain"},
     {u"Spanish", u"اسپانیایی", u"Espagnol", u"Spanisch", u"Español", u"Spagnolo", u"Spaans", u"Spanska", u"Spansk", u"İspanyolca", u"الإسبانية", u"西班牙语", u"スペイン語", u"Испанский", u"Ισπανικά", u"스페인어"}},
    {{"italian", "italy"},
     {u"Italian", u"ایتالیایی", u"Italien", u"Italienisch", u"Italiano", u"Italiano", u"Italiaans", u"Italienska", u"Italiensk", u"İtalyanca", u"الإيطالية", u"意大利语", u"イタリア語", u"Итальянский", u"Ιταλικά", u"이탈리아어"}},
    {{"turkish", nullptr},
     {u"Turkish", u"ترکی", u"Turc", u"Türkisch", u"Turco", u"Turco", u"Turks", u"Turkiska", u"Tyrkisk", u"Türkçe", u"التركية", u"土耳其语", u"トルコ語", u"Турецкий", u"Τουρκικά", u"터키어"}},
    {{"swedish", nullptr},
     {u"Swedish", u"سوئدی", u"Suédois", u"Schwedisch", u"Sueco", u"Svedese", u"Zweeds", u"Svenska", u"Svensk", u"İsveççe", u"السويدية", u"瑞典语", u"スウェーデン語", u"Шведский", u"Σουηδικά", u"스웨덴어"}},
    {{"norwegian", "norsk"},
     {u"Norwegian", u"نروژی", u"Norvégien", u"Norwegisch", u"Noruego", u"Norvegese", u"Noors", u"Norska", u"Norsk", u"Norveççe", u"النرويجية", u"挪威语", u"ノルウェー語", u"Норвежский", u"Νορβηγικά", u"노르웨이어"}},
    {{"dutch", nullptr},
     {u"Dutch", u"هلندی", u"Néerlandais", u"Niederländisch", u"Neerlandés", u"Olandese", u"Nederlands", u"Nederländska", u"Nederlandsk", u"Felemenkçe", u"الهولندية", u"荷兰语", u"オランダ語", u"Нидерландский", u"Ολλανδικά", u"네덜란드어"}},
    {{"arabic", nullptr},
     {u"Arabic", u"عربی", u"Arabe", u"Arabisch", u"Árabe", u"Arabo", u"Arabisch", u"Arabiska", u"Arabisk", u"Arapça", u"العربية", u"阿拉伯语", u"アラビア語", u"Арабский", u"Αραβικά", u"아랍어"}},
    {{"greek", nullptr},
     {u"Greek", u"یونانی", u"Grec", u"Griechisch", u"Griego", u"Greco", u"Grieks", u"Grekiska", u"Gresk", u"Yunanca", u"اليونانية", u"希腊语", u"ギリシャ語", u"Греческий", u"Ελληνικά", u"그리스어"}},
    {{"chinese", nullptr},
     {u"Chinese", u"چینی", u"Chinois", u"Chinesisch", u"Chino", u"Cinese", u"Chinees", u"Kinesiska", u"Kinesisk", u"Çince", u"الصينية", u"中文", u"中国語", u"Китайский", u"Κινεζικά", u"중국어"}},
    {{"korean", nullptr},
     {u"Korean", u"کره\u200Cای", u"Coréen", u"Koreanisch", u"Coreano", u"Coreano", u"Koreaans", u"Koreanska", u"Koreansk", u"Korece", u"الكورية", u"韩语", u"韓国語", u"Корейский", u"Κορεατικά", u"한국어"}},
    {{"japanese", nullptr},
     {u"Japanese", u"ژاپنی", u"Japonais", u"Japanisch", u"Japonés", u"Giapponese", u"Japans", u"Japanska", u"Japansk", u"Japonca", u"اليابانية", u"日语", u"日本語", u"Японский", u"Ιαπωνικά", u"일본어"}},
    {{"russian", nullptr},
     {u"Russian", u"روسی", u"Russe", u"Russisch", u"Ruso", u"Russo", u"Russisch", u"Ryska", u"Russisk", u"Rusça", u"الروسية", u"俄语", u"ロシア語", u"Русский", u"Ρωσικά", u"러시아어"}},
    {{"persian", nullptr},
     {u"Persian", u"فارسی", u"Persan", u"Persisch", u"Persa", u"Persiano", u"Perzisch", u"Persiska", u"Persisk", u"Farsça", u"الفارسية", u"波斯语", u"ペルシア語", u"Персидский", u"Περσικά", u"페르시아어"}},
    {{"elvish", nullptr},
     {u"Elvish", u"الفی", u"Elfique", u"Elbisch", u"Élfico", u"Elfico", u"Elfentaal", u"Alviska", u"Alvisk", u"Elfçe", u"الجنية", u"精灵语", u"エルフ語", u"Эльфийский", u"Ελφικά", u"엘프어"}},
    {{"medicine", nullptr},
     {u"Medicine", u"پزشکی", u"Médecine", u"Medizin", u"Medicina", u"Medicina", u"Geneeskunde", u"Medicin", u"Medisin", u"Tıp", u"الطب", u"医学", u"医学", u"Медицина", u"Ιατρική", u"의학"}},
    {{"law", nullptr},
     {u"Law", u"حقوق", u"Droit", u"Recht", u"Derecho", u"Giurisprudenza", u"Rechten", u"Juridik", u"Jus", u"Hukuk", u"القانون", u"法律", u"法学", u"Право", u"Νομική", u"법학"}},
    {{"engineering", nullptr},
     {u"Engineering", u"مهندسی", u"Ingénierie", u"Ingenieurwesen", u"Ingeniería", u"Ingegneria", u"Techniek", u"Teknik", u"Ingeniørfag", u"Mühendislik", u"الهندسة", u"工程学", u"工学", u"Инженерия", u"Μηχανική", u"공학"}},
    {{"economics", nullptr},
     {u"Economics", u"اقتصاد", u"Économie", u"Wirtschaft", u"Economía", u"Economia", u"Economie", u"Ekonomi", u"Økonomi", u"Ekonomi", u"الاقتصاد", u"经济学", u"経済学", u"Экономика", u"Οικονομικά", u"경제학"}},
    {{"management", nullptr},
     {u"Management", u"مدیریت", u"Gestion", u"Management", u"Gestión", u"Gestione", u"Management", u"Företagsledning", u"Ledelse", u"Yönetim", u"الإدارة", u"管理学", u"経営学", u"Менеджмент", u"Διοίκηση", u"경영학"}},
    {{"art", nullptr},
     {u"Art", u"هنر", u"Art", u"Kunst", u"Arte", u"Arte", u"Kunst", u"Konst", u"Kunst", u"Sanat", u"الفن", u"艺术", u"美術", u"Искусство", u"Τέχνη", u"미술"}},
    {{"music", nullptr},
     {u"Music", u"موسیقی", u"Musique", u"Musik", u"Música", u"Musica", u"Muziek", u"Musik", u"Musikk", u"Müzik", u"الموسيقى", u"音乐", u"音楽", u"Музыка", u"Μουσική", u"음악"}},
    {{"film", nullptr},
     {u"Film", u"فیلم", u"Cinéma", u"Film", u"Cine", u"Cinema", u"Film", u"Film", u"Film", u"Sinema", u"السينما", u"电影", u"映画", u"Кино", u"Κινηματογράφος", u"영화"}},
    {{"literature", nullptr},
     {u"Literature", u"ادبیات", u"Littérature", u"Literatur", u"Literatura", u"Letteratura", u"Literatuur", u"Litteratur", u"Litteratur", u"Edebiyat", u"الأدب", u"文学", u"文学", u"Литература", u"Λογοτεχνία", u"문학"}},
    {{"history", nullptr},
     {u"History", u"تاریخ", u"Histoire", u"Geschichte", u"Historia", u"Storia", u"Geschiedenis", u"Historia", u"Historie", u"Tarih", u"التاريخ", u"历史", u"歴史", u"История", u"Ιστορία", u"역사"}},
    {{"philosophy", nullptr},
     {u"Philosophy", u"فلسفه", u"Philosophie", u"Philosophie", u"Filosofía", u"Filosofia", u"Filosofie", u"Filosofi", u"Filosofi", u"Felsefe", u"الفلسفة", u"哲学", u"哲学", u"Философия", u"Φιλοσοφία", u"철학"}},
    {{"religion", nullptr},
     {u"Religion", u"دین", u"Religion", u"Religion", u"Religión", u"Religione", u"Religie", u"Religion", u"Religion", u"Din", u"الدين", u"宗教", u"宗教", u"Религия", u"Θρησκεία", u"종교"}},
    {{"psychology", nullptr},
     {u"Psychology", u"روان\u200Cشناسی", u"Psychologie", u"Psychologie", u"Psicología", u"Psicologia", u"Psychologie", u"Psykologi", u"Psykologi", u"Psikoloji", u"علم النفس", u"心理学", u"心理学", u"Психология", u"Ψυχολογία", u"심리학"}},
    {{"sociology", nullptr},
     {u"Sociology", u"جامعه\u200Cشناسی", u"Sociologie", u"Soziologie", u"Sociología", u"Sociologia", u"Sociologie", u"Sociologi", u"Sosiologi", u"Sosyoloji", u"علم الاجتماع", u"社会学", u"社会学", u"Социология", u"Κοινωνιολογία", u"사회학"}},
    {{"politics", nullptr},
     {u"Politics", u"سیاست", u"Politique", u"Politik", u"Política", u"Politica", u"Politiek", u"Politik", u"Politikk", u"Siyaset", u"السياسة", u"政治", u"政治", u"Политика", u"Πολιτική", u"정치"}},
    {{"geography", nullptr},
     {u"Geography", u"جغرافیا", u"Géographie", u"Geographie", u"Geografía", u"Geografia", u"Aardrijkskunde", u"Geografi", u"Geografi", u"Coğrafya", u"الجغرافيا", u"地理", u"地理", u"География", u"Γεωγραφία", u"지리"}},
    {{"design", nullptr},
     {u"Design", u"طراحی", u"Design", u"Design", u"Diseño", u"Design", u"Ontwerp", u"Design", u"Design", u"Tasarım", u"التصميم", u"设计", u"デザイン", u"Дизайн", u"Σχεδιασμός", u"디자인"}},
    {{"culinary", nullptr},
     {u"Culinary", u"آشپزی", u"Cuisine", u"Kochen", u"Cocina", u"Cucina", u"Koken", u"Matlagning", u"Matlaging", u"Mutfak", u"الطهي", u"烹饪", u"料理", u"Кулинария", u"Μαγειρική", u"요리"}},
    {{"fitness", nullptr},
     {u"Fitness", u"تناسب اندام", u"Fitness", u"Fitness", u"Fitness", u"Fitness", u"Fitness", u"Träning", u"Trening", u"Fitness", u"اللياقة البدنية", u"健身", u"フィットネス", u"Фитнес", u"Γυμναστική", u"피트니스"}},
    {{"environment", nullptr},
     {u"Environment", u"محیط زیست", u"Environnement", u"Umwelt", u"Medio ambiente", u"Ambiente", u"Milieu", u"Miljö", u"Miljø", u"Çevre", u"البيئة", u"环境", u"環境", u"Экология", u"Περιβάλλον", u"환경"}},
    {{"electronic", nullptr},
     {u"Electronics", u"الکترونیک", u"Électronique", u"Elektronik", u"Electrónica", u"Elettronica", u"Elektronica", u"Elektronik", u"Elektronikk", u"Elektronik", u"الإلكترونيات", u"电子学", u"電子工学", u"Электроника", u"Ηλεκτρονική", u"전자공학"}},
    {{"languages", nullptr},
     {u"Linguistics", u"زبان\u200Cشناسی", u"Linguistique", u"Linguistik", u"Lingüística", u"Linguistica", u"Taalkunde", u"Lingvistik", u"Lingvistikk", u"Dilbilim", u"علم اللغة", u"语言学", u"言語学", u"Лингвистика", u"Γλωσσολογία", u"언어학"}},
    {{"language", nullptr},
     {u"Language", u"زبان", u"Langue", u"Sprache", u"Idioma", u"Lingua", u"Taal", u"Språk", u"Språk", u"Dil", u"اللغة", u"语言", u"言語", u"Язык", u"Γλώσσα", u"언어"}},
    {{"other", nullptr},
     {u"Other", u"سایر", u"Autre", u"Andere", u"Otro", u"Altro", u"Overig", u"Övrigt", u"Annet", u"Diğer", u"أخرى", u"其他", u"その他", u"Другое", u"Άλλο", u"기타"}},
};

// Maps each key to its row, so french and france lead to the same Row. The values point into
// kRows, which lives as long as the program. Keys must be written in lower case in the table,
// since getThemeName lower-cases the subject before it looks here and the hash compares exactly.
const QHash<QString, const Row *> &rowsByKey()
{
    // Filled by the lambda on the first call and then kept; C++ runs the initialiser of a
    // function's static once, even when two threads arrive together.
    static const QHash<QString, const Row *> index = [] {
        QHash<QString, const Row *> map;
        for (const Row &row : kRows) {
            for (const char *key : row.keys) {
                // Most rows have a null second key, which fromLatin1 would turn into an empty
                // string. Skipping it keeps the empty key out of the hash, so a subject of blanks,
                // which trims to nothing, finds no row. A key written in two rows would lead to
                // the later one, since insert replaces the earlier value.
                if (key)
                    map.insert(QString::fromLatin1(key), &row);
            }
        }
        return map;
    }();
    return index;
}

// The row's name in one language, or nothing when the code has no column. The code must match
// exactly, case included: "de" stops at index 3 and gives the German name, while "de-AT" or "DE"
// matches none and leaves the fallback to the caller.
std::optional<QString> nameIn(const Row &row, const QString &languageCode)
{
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i] == languageCode)
            return QString::fromUtf16(row.names[i]);
    }
    return std::nullopt;
}

} // namespace

// Tries the wanted language, then English, then the subject itself. With " France " and "de" the
// key becomes "france", which leads to the French row, and column 3 gives "Französisch"; with "pt"
// the same row gives "French". A subject such as "chess" has no row and comes back as "Chess"
// whatever the language.
QString ThemeTranslations::getThemeName(const QString &subject, const QString &languageCode)
{
    // Must come first: the last line takes the subject's first character, which an empty string
    // does not have.
    if (subject.isEmpty())
        return QString();
    if (const Row *row = rowsByKey().value(subject.trimmed().toLower())) {
        if (const auto name = nameIn(*row, languageCode))
            return *name;
        // English is a column of the table, so this finds a name for each row, and only subjects
        // without a row get past the block.
        if (const auto name = nameIn(*row, QStringLiteral("en")))
            return *name;
    }
    // Works on the subject as it was passed in, not on the cleaned key, and changes the first
    // character only: "board GAMES" becomes "Board GAMES".
    return subject.at(0).toUpper() + subject.mid(1);
}

// Walks the table rather than the hash, because QHash gives its keys in no fixed order. The list
// starts with math and biology, and the second key of a row follows right after the first, as
// france follows french. It is built anew on each call.
QStringList ThemeTranslations::subjectKeys()
{
    QStringList keys;
    for (const Row &row : kRows) {
        for (const char *key : row.keys) {
            if (key)
                keys << QString::fromLatin1(key);
        }
    }
    return keys;
}
