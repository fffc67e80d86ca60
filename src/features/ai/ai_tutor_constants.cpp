/*
 * Answers every lookup of the tutor's texts from one constant table with a row per language. The
 * text getters find their row through entryOf, which falls back to the first row, so an unknown
 * code still gets a title, a welcome, a placeholder and questions. The writing direction is
 * decided apart from the table: for "he" the texts come out in English while isRtl says true.
 * Nothing here changes at run time.
 */
#include "features/ai/ai_tutor_constants.h"

#include <array>

namespace {

// The pointers refer to string literals, which live as long as the program, so a row owns nothing
// and needs no cleanup.
struct Entry {
    const char *code;
    const char *title;
    const char *welcome;
    const char *placeholder;
    std::array<const char *, 3> questions;
};

// The English row must stay first because entryOf falls back to index 0. A row with only two
// questions would still compile and leave a null third pointer, which getSuggestions would turn
// into an empty suggestion.
const Entry kEntries[] = {
    {"en", "AI Tutor", "Ask me anything about this card!", "Ask your question...",
     {"Explain this concept", "Give me an example", "Why is this important?"}},
    {"fa", "دستیار هوشمند", "هر سوالی درباره این کارت داری بپرس!", "سوالت رو بنویس...",
     {"این مفهوم رو توضیح بده", "یه مثال بزن", "چرا این مهمه؟"}},
    {"ar", "المعلم الذكي", "اسألني أي شيء عن هذه البطاقة!", "اكتب سؤالك...",
     {"اشرح هذا المفهوم", "أعطني مثالاً", "لماذا هذا مهم؟"}},
    {"de", "KI-Tutor", "Frag mich alles über diese Karte!", "Stelle deine Frage...",
     {"Erkläre dieses Konzept", "Gib mir ein Beispiel", "Warum ist das wichtig?"}},
    {"fr", "Tuteur IA", "Posez-moi une question sur cette carte!", "Posez votre question...",
     {"Explique ce concept", "Donne-moi un exemple", "Pourquoi est-ce important?"}},
    {"es", "Tutor IA", "¡Pregúntame cualquier cosa sobre esta tarjeta!", "Escribe tu pregunta...",
     {"Explica este concepto", "Dame un ejemplo", "¿Por qué es importante?"}},
    {"it", "Tutor IA", "Chiedimi qualsiasi cosa su questa carta!", "Scrivi la tua domanda...",
     {"Spiega questo concetto", "Dammi un esempio", "Perché è importante?"}},
    {"pt", "Tutor IA", "Pergunte-me qualquer coisa sobre este cartão!", "Escreva sua pergunta...",
     {"Explique este conceito", "Dê-me um exemplo", "Por que isso é importante?"}},
    {"ru", "ИИ-репетитор", "Спросите меня о чём угодно по этой карточке!", "Напишите ваш вопрос...",
     {"Объясни эту концепцию", "Приведи пример", "Почему это важно?"}},
    {"zh", "AI导师", "问我关于这张卡片的任何问题！", "输入你的问题...", {"解释这个概念", "给我一个例子", "为什么这很重要？"}},
    {"ja", "AIチューター", "このカードについて何でも聞いてください！", "質問を入力...",
     {"この概念を説明して", "例を挙げて", "なぜこれは重要？"}},
    {"ko", "AI 튜터", "이 카드에 대해 무엇이든 물어보세요!", "질문을 입력하세요...",
     {"이 개념을 설명해줘", "예를 들어줘", "왜 이게 중요해?"}},
    {"tr", "AI Öğretmen", "Bu kart hakkında bana bir şey sor!", "Sorunuzu yazın...",
     {"Bu kavramı açıkla", "Bir örnek ver", "Bu neden önemli?"}},
    {"nl", "AI Tutor", "Vraag me alles over deze kaart!", "Stel je vraag...",
     {"Leg dit concept uit", "Geef me een voorbeeld", "Waarom is dit belangrijk?"}},
    {"sv", "AI-handledare", "Fråga mig vad som helst om detta kort!", "Skriv din fråga...",
     {"Förklara detta koncept", "Ge mig ett exempel", "Varför är detta viktigt?"}},
    {"no", "AI-veileder", "Spør meg om hva som helst om dette kortet!", "Skriv spørsmålet ditt...",
     {"Forklar dette konseptet", "Gi meg et eksempel", "Hvorfor er dette viktig?"}},
    {"el", "AI Καθηγητής", "Ρώτησέ με οτιδήποτε για αυτή την κάρτα!", "Γράψε την ερώτησή σου...",
     {"Εξήγησε αυτή την έννοια", "Δώσε μου ένα παράδειγμα", "Γιατί είναι σημαντικό;"}},
};

// Compares the whole code, case included: "de" finds the German row, while "DE", "de-AT" and an
// empty code reach the fallback. The reference points into the static table and stays valid.
const Entry &entryOf(const QString &code)
{
    for (const Entry &e : kEntries)
        if (code == QLatin1String(e.code))
            return e;
    return kEntries[0];
}

} // namespace

namespace AiTutorConstants {

QString getTitle(const QString &code)
{
    // The literals are decoded as UTF-8, since Latin-1 would garble texts such as the Persian or
    // Japanese ones.
    return QString::fromUtf8(entryOf(code).title);
}

QString getWelcomeMessage(const QString &code)
{
    return QString::fromUtf8(entryOf(code).welcome);
}

QString getPlaceholder(const QString &code)
{
    return QString::fromUtf8(entryOf(code).placeholder);
}

QStringList getSuggestions(const QString &code)
{
    QStringList out;
    for (const char *q : entryOf(code).questions)
        out << QString::fromUtf8(q);
    return out;
}

bool isRtl(const QString &code)
{
    return code == QLatin1String("fa") || code == QLatin1String("ar") || code == QLatin1String("he")
        || code == QLatin1String("ur");
}

QStringList codes()
{
    QStringList out;
    // The codes are plain ASCII, so Latin-1 is enough here, unlike for the texts.
    for (const Entry &e : kEntries)
        out << QLatin1String(e.code);
    return out;
}

} // namespace AiTutorConstants
