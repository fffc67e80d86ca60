/*
 * Answers questions about subjects and file kinds from fixed tables that are built on first use
 * and then shared by reference or looked up by key. The grouped table is the one source of
 * subjects: the sorted flat list is derived from it, and a category lookup falls back to that
 * list. The language table also steers the icons, since a subject with a language code takes its
 * picture from the languages folder. Keys are compared as written, case included; just the file
 * extension is lower-cased first.
 */
#include "features/notebooks/note_subjects.h"

#include <QHash>

#include <algorithm>

namespace NoteSubjects {

const QList<QPair<QString, QStringList>> &subjectCategories()
{
    static const QList<QPair<QString, QStringList>> table = {
        {QStringLiteral("science"),
         {QStringLiteral("math"), QStringLiteral("physics"), QStringLiteral("chemistry"), QStringLiteral("biology"),
          QStringLiteral("astronomy"), QStringLiteral("computer"), QStringLiteral("engineering"),
          QStringLiteral("electronic"), QStringLiteral("medicine"), QStringLiteral("fitness")}},
        {QStringLiteral("languages"),
         {QStringLiteral("english"), QStringLiteral("french"), QStringLiteral("german"), QStringLiteral("chinese"),
          QStringLiteral("spanish"), QStringLiteral("arabic"), QStringLiteral("japanese"), QStringLiteral("russian"),
          QStringLiteral("italian"), QStringLiteral("turkish"), QStringLiteral("dutch"), QStringLiteral("swedish"),
          QStringLiteral("norsk"), QStringLiteral("greek"), QStringLiteral("korean")}},
        {QStringLiteral("socialScience"),
         {QStringLiteral("law"), QStringLiteral("politics"), QStringLiteral("philosophy"), QStringLiteral("religion"),
          QStringLiteral("psychology"), QStringLiteral("sociology"), QStringLiteral("economics"),
          QStringLiteral("management"), QStringLiteral("environment"), QStringLiteral("geography"),
          QStringLiteral("history")}},
        {QStringLiteral("arts"),
         {QStringLiteral("literature"), QStringLiteral("art"), QStringLiteral("design"), QStringLiteral("film"),
          QStringLiteral("music"), QStringLiteral("culinary")}},
        {QStringLiteral("health"), {QStringLiteral("medicine"), QStringLiteral("fitness")}},
    };
    return table;
}

const QStringList &allSubjects()
{
    // The lambda runs once, on the first call. Of the table's 44 entries 42 stay, because medicine
    // and fitness come up again under "health" and the contains test skips the second copy.
    static const QStringList all = [] {
        QStringList keys;
        for (const auto &category : subjectCategories())
            for (const QString &subject : category.second)
                if (!keys.contains(subject))
                    keys.append(subject);
        // Sorted by key, so the order is the same in every interface language and does not follow
        // the translated titles.
        std::sort(keys.begin(), keys.end());
        return keys;
    }();
    return all;
}

QStringList subjectsOf(const QString &category)
{
    for (const auto &entry : subjectCategories())
        if (entry.first == category)
            return entry.second;
    // "all" is no key of the table, so it reaches this line just as an unknown key does.
    return allSubjects();
}

QString subjectLanguageCode(const QString &subject)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("english"), QStringLiteral("en")}, {QStringLiteral("french"), QStringLiteral("fr")},
        {QStringLiteral("german"), QStringLiteral("de")},  {QStringLiteral("chinese"), QStringLiteral("zh")},
        {QStringLiteral("spanish"), QStringLiteral("es")}, {QStringLiteral("arabic"), QStringLiteral("ar")},
        {QStringLiteral("japanese"), QStringLiteral("ja")}, {QStringLiteral("russian"), QStringLiteral("ru")},
        {QStringLiteral("italian"), QStringLiteral("it")}, {QStringLiteral("turkish"), QStringLiteral("tr")},
        {QStringLiteral("dutch"), QStringLiteral("nl")},   {QStringLiteral("swedish"), QStringLiteral("sv")},
        {QStringLiteral("norsk"), QStringLiteral("no")},   {QStringLiteral("greek"), QStringLiteral("el")},
        {QStringLiteral("korean"), QStringLiteral("ko")},
    };
    // A subject outside the table gives a default QString, which is empty; subjectIconAsset relies
    // on that to tell languages from other subjects.
    return codes.value(subject);
}

QString subjectIconAsset(const QString &subject)
{
    // "german" gives "de" and so assets/icons/languages/de.svg, while "math" has no code and gives
    // assets/icons/subjects/math.svg. The subject is not checked, so an unknown one still gets a
    // path. The path has no ":/" in front; a caller reading from the Qt resources adds it.
    const QString code = subjectLanguageCode(subject);
    if (!code.isEmpty())
        return languageIconAsset(code);
    return QStringLiteral("assets/icons/subjects/") + subject + QStringLiteral(".svg");
}

QString languageIconAsset(const QString &code)
{
    return QStringLiteral("assets/icons/languages/") + code + QStringLiteral(".svg");
}

QString getFileTypeCategory(const QString &extension)
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("pdf"), QStringLiteral("pdf")},    {QStringLiteral("mp3"), QStringLiteral("audio")},
        {QStringLiteral("wav"), QStringLiteral("audio")},  {QStringLiteral("m4a"), QStringLiteral("audio")},
        {QStringLiteral("ogg"), QStringLiteral("audio")},  {QStringLiteral("flac"), QStringLiteral("audio")},
        {QStringLiteral("mp4"), QStringLiteral("video")},  {QStringLiteral("mov"), QStringLiteral("video")},
        {QStringLiteral("avi"), QStringLiteral("video")},  {QStringLiteral("mkv"), QStringLiteral("video")},
        {QStringLiteral("webm"), QStringLiteral("video")}, {QStringLiteral("jpg"), QStringLiteral("image")},
        {QStringLiteral("jpeg"), QStringLiteral("image")}, {QStringLiteral("png"), QStringLiteral("image")},
        {QStringLiteral("gif"), QStringLiteral("image")},  {QStringLiteral("webp"), QStringLiteral("image")},
    };
    // "JPG" is found as "jpg" and gives "image"; "docx", an empty text or an extension outside the
    // table gives "docs".
    return kinds.value(extension.toLower(), QStringLiteral("docs"));
}

} // namespace NoteSubjects
