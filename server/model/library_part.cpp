/*
 * Serves a library of shared card decks and copies a chosen one into the learner's own decks. The
 * setters fill maps keyed by language, by language with category and subject, and by deck id; the
 * GET handlers only read them. Copying takes a deck's record and cards, hands its pictures to the
 * image part and the new deck to the decks part, then notes the new id. The handlers and setters
 * work under the model's lock, while the sample filler takes it only through the setters it calls.
 */
#include "server/model/library_part.h"

#include "server/model/card_images_part.h"
#include "server/model/clock_part.h"
#include "server/model/deck_settings_part.h"
#include "server/model/decks_part.h"

#include <QDateTime>
#include <QJsonDocument>

#include <optional>
#include <QUrl>

namespace {

// The i-th segment after `prefix`, cut from the request as sent and decoded alone, so that a
// name holding "/" stays one segment.
QString segment(const ServerModel::Call &call, const QString &prefix, int i)
{
    // Splitting comes before decoding: in en/Science/A%2FB/20 after the prefix, segment 2 is A/B
    // and segment 3 is 20. Counting starts at 0, the query is cut off first, and a segment that is
    // not there comes back empty.
    QString raw = call.request.target.section(u'?', 0, 0);
    if (!raw.startsWith(prefix))
        return call.segment(i);
    raw = raw.mid(prefix.size());
    return QUrl::fromPercentEncoding(raw.section(u'/', i, i).toUtf8());
}

// The line feed keeps the parts apart, so that "ab" with "c" and "a" with "bc" give different
// keys. Storing and looking up must both go through here.
QString deckKey(const QString &code, const QString &category, const QString &subject)
{
    return code + QLatin1Char('\n') + category + QLatin1Char('\n') + subject;
}

// A side is JSON kept as a string inside the card's own JSON. The image key is present even
// without a picture, as null, and copiedSide later parses this same form.
QString side(const QString &text, const QString &image = QString())
{
    QJsonObject o{{QStringLiteral("text"), text}};
    o.insert(QStringLiteral("image"), image.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(image));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A small landscape: a hill under a sun, for sample sides with a picture.
const char *const kSamplePicture =
    "iVBORw0KGgoAAAANSUhEUgAAADAAAAAgCAIAAADbtmxLAAAA+ElEQVR42u3O2wYCYRSG4XVhHXcRXUlERERERESUiIiIVJIkSZIkSZJ0Hd9JNf6M8u+m"
    "zZqZg+FlnayPh5I9hCpK9RGqKD1EqKLMCKGKsmPwdVvG5MwTyk3AlFIjMqwoPwVHBo1IN6TCDBxZQbohFefgyArSDam0AEdWkG5I5SU4soJ0Q6qswJEVpFzF"
    "6wmqrsGRFSRPHhoHVNuAKYNGfhYaB9TYgi+lRn5zNQ6ouUOAvVKeoNYeQSVrHJA47QP8TEl5Az3qHOFPBs0bSNQ9gS8zRQ0S9c74b14oJpDb4IJf8u7wCnIb"
    "XeG9Lxwfg3wrAkWgCBSBgu4O/xRy5/fgS8gAAAAASUVORK5CYII=";

// The number of cards is both what the lists announce and the length wholeDeck fills up to.
struct SampleDeck {
    QString title;
    QString theme; // empty: the deck names no subject
    int cards;
    int downloads;
};

// A subject with no decks is still listed under its category and answers with an empty list.
struct SampleSubject {
    QString code, category, subject;
    QList<SampleDeck> decks;
};

// Math and physics must match exactly, while german and persian may be part of a longer theme. Any
// other theme, chemistry or an empty one included, gets the English cards. The result has to be
// the same for the same theme, as addSampleLibrary calls this again to learn how many cards to
// preview.
QList<QPair<QString, QString>> sampleCards(const QString &theme)
{
    // Plain base64 without a data prefix or line breaks, because copiedSide decodes strictly and
    // would drop the picture otherwise.
    const QString picture = QString::fromLatin1(kSamplePicture);
    if (theme == QLatin1String("math") || theme == QLatin1String("physics")) {
        return {{side(QStringLiteral("Solve $x^2 = 9$")), side(QStringLiteral("$x = 3$ or $x = -3$"))},
                {side(QStringLiteral("Area of a circle")), side(QStringLiteral("\\[A = \\pi r^2\\]"))},
                {side(QStringLiteral("**Derivative** of $\\sin x$")), side(QStringLiteral("$\\cos x$"))},
                {side(QStringLiteral("A hill seen from the side"), picture), side(QStringLiteral("Its slope is the rise over the run"))},
                {side(QStringLiteral("Sum of the angles of a triangle")), side(QStringLiteral("180°"))},
                {side(QStringLiteral("$\\sqrt{144}$")), side(QStringLiteral("12"))},
                {side(QStringLiteral("Pythagoras")), side(QStringLiteral("$a^2 + b^2 = c^2$"))},
                {side(QStringLiteral("What is a prime number?")), side(QStringLiteral("A whole number above 1 divisible only by 1 and itself"))}};
    }
    if (theme.contains(QLatin1String("german"))) {
        return {{side(QStringLiteral("der Apfel")), side(QStringLiteral("the apple"), picture)},
                {side(QStringLiteral("Guten Morgen")), side(QStringLiteral("Good morning"))},
                {side(QStringLiteral("<b>das Haus</b>")), side(QStringLiteral("the house"))},
                {side(QStringLiteral("Danke schön")), side(QStringLiteral("Thank you very much"))}};
    }
    if (theme.contains(QLatin1String("persian"))) {
        return {{side(QStringLiteral("سلام")), side(QStringLiteral("Hello"))},
                {side(QStringLiteral("کتاب")), side(QStringLiteral("book"), picture)},
                {side(QStringLiteral("خانه")), side(QStringLiteral("house"))}};
    }
    return {{side(QStringLiteral("abundant")), side(QStringLiteral("existing in large quantities; plentiful"))},
            {side(QStringLiteral("The **river** bank"), picture), side(QStringLiteral("The land beside a river"))},
            {side(QStringLiteral("to postpone")), side(QStringLiteral("to delay until a later time"))},
            {side(QStringLiteral("meticulous")), side(QStringLiteral("showing great attention to detail"))},
            {side(QStringLiteral("&quot;break a leg&quot;")), side(QStringLiteral("good luck"))},
            {side(QStringLiteral("candid")), side(QStringLiteral("truthful and straightforward"))},
            {side(QStringLiteral("to persevere")), side(QStringLiteral("to continue in spite of difficulty"))}};
}

// Every card of a sample deck: the subject's sample cards, then numbered cards up to the
// deck's size, so that a copy holds as many cards as the library says.
QJsonArray wholeDeck(const SampleDeck &deck, const QList<QPair<QString, QString>> &samples)
{
    QJsonArray cards;
    // A deck smaller than its samples is cut to its own size.
    for (const auto &[top, bottom] : samples)
        if (cards.size() < deck.cards)
            cards.append(QJsonObject{{QStringLiteral("card_top"), top}, {QStringLiteral("card_bottom"), bottom}});
    // "Algebra Essentials" has 8 samples and 120 cards, so n runs from 9 to 120 and the first card
    // added is "Algebra Essentials · 9". The start is taken once, before the array grows.
    for (qsizetype n = cards.size() + 1; n <= deck.cards; ++n)
        cards.append(QJsonObject{{QStringLiteral("card_top"), side(QStringLiteral("%1 · %2").arg(deck.title).arg(n))},
                                 {QStringLiteral("card_bottom"), side(QStringLiteral("Card %1 of %2").arg(n).arg(deck.cards))}});
    return cards;
}

// A side as the copy keeps it: its picture, sent in base64, becomes an image value of the copy
// whose bytes the image proxy serves; a picture that does not decode is dropped.
QString copiedSide(const QJsonValue &sent, const QString &imageValue, CardImagesPart &images, const QString &copyUgid)
{
    QJsonObject side = QJsonDocument::fromJson(sent.toString().toUtf8()).object();
    const QString picture = side.value(QStringLiteral("image")).toString();
    // Text that is not a JSON object parses to an empty one and is returned unchanged, as is a
    // side without a picture. The word "null" sent as a string also counts as no picture.
    if (side.isEmpty() || picture.isEmpty() || picture == QLatin1String("null"))
        return sent.toString();
    // Decoding stops at the first bad character instead of skipping it, so damaged base64 ends in
    // the branch that sets null and not in a broken picture.
    const auto bytes = QByteArray::fromBase64Encoding(picture.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes && !bytes.decoded.isEmpty()) {
        // The bytes are stored under the very value written into the side; if the two differed,
        // the side would name a picture that nobody holds.
        images.addImage(imageValue, copyUgid, bytes.decoded);
        side.insert(QStringLiteral("image"), imageValue);
    } else {
        side.insert(QStringLiteral("image"), QJsonValue(QJsonValue::Null));
    }
    return QString::fromUtf8(QJsonDocument(side).toJson(QJsonDocument::Compact));
}

// Built once, on the first call. The order matters: addSampleLibrary numbers the decks as they
// stand here, so "German A1 Starter" is shared-004, and a deck put in before it would shift the
// ids of all that follow.
const QList<SampleSubject> &sampleSubjects()
{
    static const QList<SampleSubject> subjects{
        {"en", "Languages", "English Vocabulary",
         {{"Everyday English: 500 Words", "english", 500, 12400}, {"Phrasal Verbs in Context", "english", 180, 2350},
          {"Idioms for Conversation", "english", 120, 860}}},
        {"en", "Languages", "German Basics",
         {{"German A1 Starter", "german", 240, 3120}, {"Food and Drink in German", "german", 90, 415}}},
        {"en", "Languages", "Spanish Phrases", {{"Spanish for Travellers", "spanish", 150, 1800}}},
        {"en", "Science", "Math",
         {{"Algebra Essentials", "math", 120, 1240000}, {"Calculus: Derivatives", "math", 85, 999},
          {"Geometry Formulas", "", 60, 1000}, {"Physics Units", "physics", 40, 72}}},
        {"en", "Science", "Physics", {{"Mechanics in 100 Cards", "physics", 100, 5400}}},
        {"en", "Science", "Chemistry", {{"Periodic Table Drill", "chemistry", 118, 8800}}},
        {"en", "Science", "Biology", {}},
        {"en", "Test Prep", "GRE Vocabulary", {{"GRE High-Frequency Words", "english", 350, 24000}}},
        {"en", "Test Prep", "MCAT", {{"MCAT Biochemistry", "biology", 210, 3300}}},
        {"en", "Test Prep", "USMLE Step 1", {{"USMLE Pharmacology", "biology", 400, 15100}}},
        {"fr", "Langues", "English", {{"Anglais : 300 mots", "english", 300, 2100}}},
        {"fr", "Sciences", "Mathématiques", {{"Fractions et pourcentages", "math", 70, 640}}},
        {"es", "Idiomas", "English", {{"Inglés básico", "english", 200, 4500}}},
        {"es", "Ciencias", "Math", {{"Álgebra en tarjetas", "math", 90, 1100}}},
        {"fa", "زبان", "انگلیسی",
         {{"لغات ضروری انگلیسی", "english", 504, 36000}, {"اصطلاحات روزمره", "english", 150, 2400}}},
        {"fa", "زبان", "آلمانی", {{"آلمانی برای مبتدی‌ها", "german", 220, 900}}},
        {"fa", "زبان", "فارسی", {{"املای فارسی", "persian", 80, 300}}},
        {"fa", "علوم", "ریاضی", {{"ریاضی پایه دهم", "math", 110, 7800}, {"هندسه", "", 60, 1500}}},
        {"fa", "علوم", "فیزیک", {{"فیزیک پایه", "physics", 95, 2600}}},
        {"fa", "علوم", "شیمی", {}},
    };
    return subjects;
}

} // namespace

LibraryPart::LibraryPart(ServerModel &model)
    : m_model(model)
{
    // A copy lands among the learner's decks, with its pictures.
    model.use<DecksPart>();
    model.use<CardImagesPart>();
    // The handlers hold a pointer to this part, so it has to live as long as the model may call
    // them.
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/shared/library/category/list/*"),
                [this](const ServerModel::Call &c) { return categories(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/shared/list/*"), [this](const ServerModel::Call &c) { return decks(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/shared/library/item/info/*"),
                [this](const ServerModel::Call &c) { return details(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/box/shared/library/download"),
                [this](const ServerModel::Call &c) { return copy(c); });
}

// Replaces the language's whole map and does not merge, so a caller has to pass all its categories
// at once.
void LibraryPart::setCategories(const QString &languageCode, const QJsonObject &categories)
{
    auto lock = m_model.lock();
    m_categories.insert(languageCode, categories);
}

// Category and subject are matched exactly against the decoded path segments, so letter case and
// spacing count.
void LibraryPart::setDecks(const QString &languageCode, const QString &category, const QString &subject, const QJsonArray &decks)
{
    auto lock = m_model.lock();
    m_decks.insert(deckKey(languageCode, category, subject), decks);
}

// This entry is what makes a deck exist for both the details route and copying. Copying reads the
// title and theme from the first object in libraryBoxItemInfo, so details without it give a copy
// without a title.
void LibraryPart::setDetails(const QString &ugid, const QJsonObject &details)
{
    auto lock = m_model.lock();
    m_details.insert(ugid, details);
}

// Optional: without this entry a copy takes the preview cards from the details. An empty array
// does count as set and gives a copy with no cards.
void LibraryPart::setCards(const QString &ugid, const QJsonArray &cards)
{
    auto lock = m_model.lock();
    m_cards.insert(ugid, cards);
}

// Returns the list by value, so the caller keeps a snapshot that later copies do not change.
QStringList LibraryPart::copies() const
{
    auto lock = m_model.lock();
    return m_copies;
}

// Takes no lock of its own, so a request in between can see a partly filled library. Ids and keys
// come out the same on each run, so calling it again overwrites the sample entries and does not
// double them.
void LibraryPart::addSampleLibrary()
{
    QHash<QString, QJsonObject> categories;
    int serial = 0;
    for (const SampleSubject &s : sampleSubjects()) {
        QJsonObject &map = categories[s.code];
        // The array read from the map is a copy, so it has to be put back after the append.
        QJsonArray subjects = map.value(s.category).toArray();
        subjects.append(s.subject);
        map.insert(s.category, subjects);
        QJsonArray decks;
        for (const SampleDeck &d : s.decks) {
            // The serial runs on across subjects and languages and is padded to three digits: the
            // first deck is shared-001.
            const QString ugid = QStringLiteral("shared-%1").arg(++serial, 3, 10, QLatin1Char('0'));
            // The list entry and the detail record give the same download count under different
            // keys, so a change to one has to be made in the other.
            QJsonObject item{{QStringLiteral("box_ugid"), ugid},
                             {QStringLiteral("box_title"), d.title},
                             {QStringLiteral("cards_number"), d.cards},
                             {QStringLiteral("download_number"), d.downloads}};
            QJsonObject record{{QStringLiteral("box_ugid"), ugid},
                               {QStringLiteral("box_title"), d.title},
                               {QStringLiteral("download_number_in_library"), d.downloads}};
            // The key is left out, not set to an empty string: copying falls back to "english"
            // only when the record holds no string at all.
            if (!d.theme.isEmpty()) {
                item.insert(QStringLiteral("box_theme"), d.theme);
                record.insert(QStringLiteral("box_theme"), d.theme);
            }
            // Decks 1, 4, 7 and so on carry a note, so the samples show details both with and
            // without one.
            if (serial % 3 == 1)
                record.insert(QStringLiteral("library_note_from_admin"),
                              QStringLiteral("Checked by the library's editors; a good first deck for this subject."));
            decks.append(item);
            const QJsonArray cards = wholeDeck(d, sampleCards(d.theme));
            // The preview shows the subject's own cards, those the deck begins with.
            QJsonArray samples;
            // Bounded by the deck's real size as well, since wholeDeck may have cut the samples
            // short.
            for (qsizetype i = 0; i < std::min<qsizetype>(cards.size(), sampleCards(d.theme).size()); ++i)
                samples.append(cards.at(i));
            setCards(ugid, cards);
            // totalCards gives the deck's full size although the preview holds only the first few
            // cards.
            setDetails(ugid, QJsonObject{
                                 {QStringLiteral("libraryBoxItemInfo"), QJsonArray{record}},
                                 {QStringLiteral("cardsNumberandSampleCArds"),
                                  QJsonObject{{QStringLiteral("totalCards"), d.cards}, {QStringLiteral("lastTenCards"), samples}}},
                             });
        }
        setDecks(s.code, s.category, s.subject, decks);
    }
    // Stored only once all subjects are gathered, because setCategories replaces what a language
    // had: English alone has three categories here.
    for (auto it = categories.begin(); it != categories.end(); ++it)
        setCategories(it.key(), it.value());
}

// An unknown language code gets the same success reply with an empty map, not a 404.
ServerModel::Response LibraryPart::categories(const ServerModel::Call &call) const
{
    auto lock = m_model.lock();
    // An empty map is an answer too: the language has no categories (left out by ok()).
    return ServerModel::Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")},
                                                   {QStringLiteral("data"), m_categories.value(segment(call, QStringLiteral("/v1/box/shared/library/category/list/"), 0))}});
}

// The path gives language, category, subject and limit in that order. A combination that was never
// set answers with an empty list.
ServerModel::Response LibraryPart::decks(const ServerModel::Call &call) const
{
    auto lock = m_model.lock();
    const QString prefix = QStringLiteral("/v1/box/shared/list/");
    const QJsonArray all = m_decks.value(deckKey(segment(call, prefix, 0), segment(call, prefix, 1), segment(call, prefix, 2)));
    // A missing limit or one that is not a number reads as 0, and 0 or less means no limit. A
    // limit of 2 on "English Vocabulary" returns the first two of its three decks.
    const int limit = segment(call, prefix, 3).toInt();
    QJsonArray out;
    for (const QJsonValue &d : all) {
        if (limit > 0 && out.size() >= limit)
            break;
        out.append(d);
    }
    return ServerModel::okList(out);
}

ServerModel::Response LibraryPart::details(const ServerModel::Call &call) const
{
    auto lock = m_model.lock();
    // The iterator points into the shared map, so the lock has to be held until the reply has been
    // made from it.
    const auto found = m_details.constFind(segment(call, QStringLiteral("/v1/box/shared/library/item/info/"), 0));
    if (found == m_details.constEnd())
        return ServerModel::refused(404, QStringLiteral("Shared box not found!"));
    return ServerModel::ok(*found);
}

// The deck is looked up before anything is changed, so a refused request stores no pictures, adds
// no deck and uses up no copy number.
ServerModel::Response LibraryPart::copy(const ServerModel::Call &call)
{
    const QString ugid = call.json().value(QStringLiteral("boxUgid")).toString();
    auto lock = m_model.lock();
    const auto found = m_details.constFind(ugid);
    if (ugid.isEmpty() || found == m_details.constEnd())
        return ServerModel::refused(404, QStringLiteral("Shared box not found!"));
    const QJsonObject record = found->value(QStringLiteral("libraryBoxItemInfo")).toArray().at(0).toObject();
    // Asks whether an entry exists, not whether it has cards, so that a deck deliberately set
    // empty is not filled from the preview.
    const QJsonArray sent = m_cards.contains(ugid) ? m_cards.value(ugid)
                                                    : found->value(QStringLiteral("cardsNumberandSampleCArds"))
                                                          .toObject()
                                                          .value(QStringLiteral("lastTenCards"))
                                                          .toArray();
    // Numbered, not random: the journal replays copies in order and gets the same decks.
    const QString copyUgid = QStringLiteral("library-copy-%1").arg(m_copies.size() + 1);
    // A session's worth of cards start at level 1; the others wait in the copy's reserve, and
    // each finished test lets the next ones in.
    const int firstSession = m_model.use<DeckSettingsPart>().balance(call.account, copyUgid).value_or(DeckSettingsPart::kDefaultBalance);
    CardImagesPart &images = m_model.use<CardImagesPart>();
    QList<QJsonObject> cards;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QJsonObject s = sent.at(i).toObject();
        // Two digits are the least, not the most: the first card of the first copy is
        // library-copy-1-01 and the hundredth library-copy-1-100. The picture names add -front or
        // -back to this, which keeps them distinct across cards and copies.
        const QString card = QStringLiteral("%1-%2").arg(copyUgid).arg(i + 1, 2, 10, QLatin1Char('0'));
        // With a session of 20, indexes 0 to 19 get card_position 1 and the rest 0. Counters begin
        // at zero and last_seen at null, as a copy brings no learning progress with it.
        cards.append(QJsonObject{
            {QStringLiteral("card_ugid"), card},
            {QStringLiteral("box_ugid"), copyUgid},
            {QStringLiteral("card_top"), copiedSide(s.value(QStringLiteral("card_top")), card + QStringLiteral("-front"), images, copyUgid)},
            {QStringLiteral("card_bottom"), copiedSide(s.value(QStringLiteral("card_bottom")), card + QStringLiteral("-back"), images, copyUgid)},
            {QStringLiteral("card_position"), i < firstSession ? 1 : 0},
            {QStringLiteral("test_failed_counter"), 0},
            {QStringLiteral("carry_temp"), 0},
            {QStringLiteral("is_removed"), 0},
            {QStringLiteral("last_seen"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("last_update"), QStringLiteral("2026-01-05T09:00:00.000Z")},
        });
    }
    // Used for both the theme and the image of the new deck.
    const QString theme = record.value(QStringLiteral("box_theme")).toString(QStringLiteral("english"));
    // The ugid field takes the account that made the request, so the copy belongs to that learner
    // and not to the library. The cards go in with the deck and already carry its id in box_ugid.
    m_model.use<DecksPart>().addDeck(QJsonObject{
                                         {QStringLiteral("box_ugid"), copyUgid},
                                         {QStringLiteral("ugid"), call.account},
                                         {QStringLiteral("box_title"), record.value(QStringLiteral("box_title"))},
                                         {QStringLiteral("box_theme"), theme},
                                         {QStringLiteral("box_image"), theme},
                                         // Made now: the learner's list puts its newest deck first.
                                         {QStringLiteral("time_created"), m_model.use<ClockPart>().now().toString(Qt::ISODateWithMs)},
                                         {QStringLiteral("time_last_finish"), QJsonValue(QJsonValue::Null)},
                                         {QStringLiteral("last_update"), QStringLiteral("2026-01-05T09:00:00.000Z")},
                                         {QStringLiteral("folder_ugid"), QJsonValue(QJsonValue::Null)},
                                     },
                                     cards);
    // Has to come after addDeck, since it refers to the new deck by its id.
    m_model.use<DecksPart>().recount(copyUgid);
    // The length of this list gives the next copy its number, so entries must not be removed: with
    // two in it the next is library-copy-3, and a shorter list would hand out an id already in
    // use.
    m_copies.append(copyUgid);
    // The new id is made here on the server, so this reply is how the client learns which deck to
    // open.
    QJsonObject reply{{QStringLiteral("status"), 200}, {QStringLiteral("message"), QStringLiteral("Box added")},
                      {QStringLiteral("data"), QJsonObject{{QStringLiteral("box_ugid"), copyUgid}}}};
    return ServerModel::Response::json(reply);
}
