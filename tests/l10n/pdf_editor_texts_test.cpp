// The PDF editor's texts: page numbers, separators and the wording bound per language.
#include "catalogue_texts.h"

namespace {

// Each row loads one catalogue and formats page 7 through it, and the streamed language code tells
// which row failed. The rows are a fixed list, so a new language is checked here only once it has
// a row.
TEST(PdfEditorTexts, PageNumbersAreInsertedAsPlainDigitsInEachLanguagesOrder)
{
    struct BadgeCase {
        const char *lang;
        const char *badge; // page 7
    };
    const BadgeCase badges[] = {
        {"ar", "صفحة 7"}, {"de", "Seite 7"},    {"el", "Σελίδα 7"}, {"en", "Page 7"},
        {"es", "Página 7"}, {"fa", "صفحه 7"},   {"fr", "Page 7"},   {"it", "Pagina 7"},
        {"ja", "7ページ"},  {"ko", "7페이지"},  {"nl", "Pagina 7"}, {"no", "Side 7"},
        {"ru", "Стр. 7"},  {"sv", "Sida 7"},    {"tr", "Sayfa 7"},  {"zh", "第 7 页"},
    };
    for (const BadgeCase &c : badges) {
        const auto l10n = catalogueFor(c.lang);
        EXPECT_EQ(l10n->pdfTutorPageBadge(7), QString::fromUtf8(c.badge)) << c.lang;
        // "3 / 12" with no word in every language, Arabic and Persian keeping ASCII digits.
        EXPECT_EQ(l10n->pdfEditorPageOf(3, 12), QStringLiteral("3 / 12")) << c.lang;
        // Four digits would show any grouping by locale: 1205 has to come out as it is, not as
        // 1,205 or 1.205.
        EXPECT_EQ(l10n->pdfEditorPageOf(1205, 1300), QStringLiteral("1205 / 1300")) << c.lang;
    }
}

TEST(PdfEditorTexts, TheOfflineNoticeJoinsItsHalvesTheWayEachLanguageDoes)
{
    struct Joint {
        const char *lang;
        const char *joint; // what stands between the two halves; empty: no dash at all
    };
    // The spaces belong to the joint, so a dash needs one on both sides and the colon one after
    // it. The first row holds em dashes (U+2014) and the second en dashes (U+2013), which are hard
    // to tell apart on screen.
    const Joint joints[] = {
        {"en", " — "}, {"ar", " — "}, {"el", " — "}, {"fa", " — "}, {"fr", " — "}, {"ru", " — "}, {"tr", " — "},
        {"de", " – "}, {"nl", " – "}, {"no", " – "}, {"sv", " – "},
        {"es", ": "},  {"it", ": "},
        {"ja", ""},    {"ko", ""},    {"zh", ""},
    };
    for (const Joint &j : joints) {
        const QString text = constantText(j.lang, "pdfOfflineNoSave");
        const QString joint = QString::fromUtf8(j.joint);
        // An empty string is found in any text, so counting it would prove nothing. These
        // languages are checked for the absence of both dashes instead.
        if (joint.isEmpty()) {
            EXPECT_FALSE(text.contains(QChar(0x2014)) || text.contains(QChar(0x2013))) << j.lang;
        } else {
            // Exactly one match, so a second joint of the same kind elsewhere in the notice fails
            // too.
            EXPECT_EQ(text.count(joint), 1) << j.lang << ": " << text.toStdString();
            // A joint at either end would leave one half of the notice empty.
            EXPECT_FALSE(text.startsWith(joint) || text.endsWith(joint)) << j.lang;
        }
    }
}

TEST(PdfEditorTexts, LanguagesKeepTheirBoundWording)
{
    expectTexts({
        // Changes, not annotations.
        {"de", "pdfEditorSaved", "Änderungen gespeichert"},
        {"de", "pdfEditorSaveFailed", "Speichern fehlgeschlagen"},
        {"fr", "pdfEditorSaved", "Modifications enregistrées"},
        {"fr", "pdfEditorSaveFailed", "Échec de l'enregistrement"},
        {"zh", "pdfEditorSaved", "更改已保存"},
        {"zh", "pdfEditorSaveFailed", "保存失败"},
        {"fa", "pdfEditorDiscard", "حذف تغییرات"},
        {"ru", "pdfEditorDiscard", "Не сохранять"},
        {"tr", "pdfEditorDiscard", "Vazgeç"},
        {"fa", "pdfTutorClearConfirm", "کل گفتگوی این فایل حذف شود؟ قابل بازگشت نیست."},
        // ASCII question mark and comma with no space after them.
        {"ja", "pdfTutorClearConfirm", "この会話を削除しますか?元に戻せません。"},
        {"zh", "pdfTutorClearConfirm", "确定删除此对话?删除后无法恢复。"},
        {"zh", "pdfTutorEmpty", "关于这一页,随时问我"},
        {"el", "pdfTutorTitle", "Δάσκαλος ΤΝ"},
        {"no", "pdfTutorTitle", "KI-lærer"},
        {"en", "pdfTutorTitle", "AI Tutor"},
        {"en", "pdfEditorUndo", "Undo"},
    });
}

} // namespace
