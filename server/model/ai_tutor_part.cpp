/*
 * Plays an AI tutor with fixed answers picked by keywords in the question. Chat turns take one of
 * two ways: a body with fileUgid is a PDF-page turn, whose question and reply are added to the
 * history of that account and file, while any other body is a card turn tied to a thread. Both get
 * their text from answerFor(), which depends on its arguments alone. Thread numbers come from a
 * counter, so the same calls in the same order give the same results. The public readers copy the
 * state under the model's lock.
 */
#include "server/model/ai_tutor_part.h"

#include <QJsonObject>

namespace {

// The newline keeps the two halves apart: without it, account "a" with file "bc" and account "ab"
// with file "c" would share one history.
QString key(const QString &account, const QString &file)
{
    return account + QLatin1Char('\n') + file;
}

// Two questions A and B give a blank line, the SUGGESTIONS marker, "1. A", "2. B" and the END
// marker, each on its own line. Numbering starts at 1.
QString block(const QStringList &questions)
{
    QString out = QStringLiteral("\n\n---SUGGESTIONS---\n");
    for (int i = 0; i < questions.size(); ++i)
        out += QString::number(i + 1) + QStringLiteral(". ") + questions.at(i) + QLatin1Char('\n');
    return out + QStringLiteral("---END---");
}

QString subjectOf(const QString &cardFront, bool persian)
{
    const QString front = cardFront.simplified();
    if (front.isEmpty())
        return persian ? QStringLiteral("این موضوع") : QStringLiteral("this topic");
    return QStringLiteral("“") + (front.size() > 60 ? front.left(60) + QStringLiteral("…") : front) + QStringLiteral("”");
}

} // namespace

AiTutorPart::AiTutorPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/aitutor/thread"), [this](const Call &c) { return createThread(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/aitutor/chat"), [this](const Call &c) { return chat(c); });
    // The star takes the file's identifier, which the two handlers read back as segment(0).
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/aitutor/pdf-chat/*"), [this](const Call &c) { return readHistory(c); });
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/aitutor/pdf-chat/*"), [this](const Call &c) { return clearHistory(c); });
}

QList<QJsonObject> AiTutorPart::turns() const
{
    auto lock = m_model.lock();
    return m_turns;
}

// A file without a chat gives an empty array, the same as one whose chat was cleared.
QJsonArray AiTutorPart::history(const QString &account, const QString &fileUgid) const
{
    auto lock = m_model.lock();
    return m_history.value(key(account, fileUgid));
}

// Replaces whatever chat was stored for that account and file; it does not append.
void AiTutorPart::addHistory(const QString &account, const QString &fileUgid, const QJsonArray &rows)
{
    auto lock = m_model.lock();
    m_history.insert(key(account, fileUgid), rows);
}

QStringList AiTutorPart::threads() const
{
    auto lock = m_model.lock();
    return m_threads;
}

AiTutorPart::Response AiTutorPart::createThread(const Call &)
{
    // From a counter, so a replayed journal makes the same identifiers.
    const QString id = QStringLiteral("thread-") + QString::number(m_nextThread++);
    m_threads << id;
    return ServerModel::ok({{QStringLiteral("threadId"), id}});
}

AiTutorPart::Response AiTutorPart::chat(const Call &call)
{
    const QJsonObject body = call.json();
    const QString message = body.value(QStringLiteral("message")).toString().trimmed();
    if (message.isEmpty())
        return ServerModel::refused(400, QStringLiteral("Message is required"));
    const QString locale = body.value(QStringLiteral("locale")).toString();
    // Recorded before the file and page are checked, so a turn refused below still shows in
    // turns(). Only a blank message leaves no record.
    m_turns << body;

    // The mere presence of the key decides: an empty fileUgid is refused as a bad page turn rather
    // than treated as a card turn.
    if (body.contains(QStringLiteral("fileUgid"))) {
        const QString file = body.value(QStringLiteral("fileUgid")).toString();
        const int page = body.value(QStringLiteral("pageNumber")).toInt();
        // Pages count from 1. A missing pageNumber, or one sent as a string, reads as 0 and is
        // refused.
        if (file.isEmpty() || page < 1)
            return ServerModel::refused(400, QStringLiteral("File and page are required"));
        const QString pageName = QStringLiteral("page ") + QString::number(page);
        // The follow-ups are about the page, not a card.
        const QString reply = answerFor(message, pageName, locale)
                                  .replace(QStringLiteral("Quiz me on this card"), QStringLiteral("Quiz me on this page"));
        // operator[] creates the history on the first turn. Question and reply go in as a pair, so
        // the rows alternate between user and model.
        QJsonArray &rows = m_history[key(call.account, file)];
        rows.append(QJsonObject{{"role", "user"}, {"content", message}, {"page_number", page}});
        rows.append(QJsonObject{{"role", "model"}, {"content", reply}, {"page_number", page}});
        return ServerModel::ok({{QStringLiteral("reply"), reply}, {QStringLiteral("tokensUsed"), 120 + message.size()}});
    }

    QString thread = body.value(QStringLiteral("threadId")).toString();
    // The answer carries the new identifier, and the client has to go on with that one: "thread-9"
    // sent to a fresh server comes back as "thread-1".
    if (!m_threads.contains(thread)) {
        // A thread this server never made (it was restarted without its journal): start one.
        thread = QStringLiteral("thread-") + QString::number(m_nextThread++);
        m_threads << thread;
    }
    const QString reply = answerFor(message, body.value(QStringLiteral("cardFront")).toString(), locale);
    return ServerModel::ok({{QStringLiteral("threadId"), thread},
                            {QStringLiteral("reply"), reply},
                            {QStringLiteral("tokensUsed"), 150 + message.size()}});
}

AiTutorPart::Response AiTutorPart::readHistory(const Call &call) const
{
    const QString file = call.segment(0);
    return ServerModel::ok({{QStringLiteral("messages"), m_history.value(key(call.account, file))}});
}

AiTutorPart::Response AiTutorPart::clearHistory(const Call &call)
{
    // Clearing a chat that does not exist also succeeds, so the call can be repeated.
    m_history.remove(key(call.account, call.segment(0)));
    return ServerModel::ok();
}

// Keywords are matched as plain substrings of the lowercased question, and the first hit wins:
// "Why is this example important?" gets the example answer, not the one about importance. Without
// a hit the step-by-step answer is used.
QString AiTutorPart::answerFor(const QString &message, const QString &cardFront, const QString &locale)
{
    const QString q = message.toLower();
    // Only exactly "fa" selects Persian; every other locale, an empty one included, is answered in
    // English.
    if (locale == QLatin1String("fa")) {
        const QString subject = subjectOf(cardFront, true);
        QString answer;
        if (q.contains(QStringLiteral("مثال")))
            answer = QStringLiteral("یک مثال ساده درباره %1:\n\n- آن را در یک جمله روزمره به کار ببر.\n- سپس همان جمله را با کلمات خودت بازنویسی کن.").arg(subject);
        else if (q.contains(QStringLiteral("چرا")) || q.contains(QStringLiteral("مهم")))
            answer = QStringLiteral("%1 مهم است چون پایه‌ی مفاهیم بعدی است و **یادآوری منظم** آن را در حافظه‌ی بلندمدت نگه می‌دارد.").arg(subject);
        else
            answer = QStringLiteral("بیایید %1 را قدم به قدم ببینیم:\n\n1. **ایده‌ی اصلی** را در یک جمله بگو.\n2. آن را به چیزی که از قبل می‌دانی وصل کن.\n3. با یک سوال کوتاه خودت را بسنج.").arg(subject);
        return answer + block({QStringLiteral("یک مثال دیگر بزن"), QStringLiteral("این را ساده‌تر توضیح بده"), QStringLiteral("یک سوال تمرینی بپرس")});
    }
    const QString subject = subjectOf(cardFront, false);
    QString answer;
    if (q.contains(QStringLiteral("example")))
        answer = QStringLiteral("Here is an example for %1:\n\n- Use it in an everyday sentence.\n- Then say the same thing in your own words.\n\nFor instance: *\"I had an apple for lunch.\"*").arg(subject);
    else if (q.contains(QStringLiteral("why")) || q.contains(QStringLiteral("important")))
        answer = QStringLiteral("%1 matters because later ideas build on it. Reviewing it at growing intervals moves it into **long-term memory**, so it is there when you need it.").arg(subject);
    else
        answer = QStringLiteral("Let's break down %1 step by step:\n\n1. **The core idea**: say it in one sentence.\n2. **A link**: connect it to something you already know.\n3. **A check**: answer a quick question about it.\n\nTry explaining it back to me in your own words!").arg(subject);
    return answer + block({QStringLiteral("Can you give another example?"), QStringLiteral("How can I remember this better?"),
                           QStringLiteral("Quiz me on this card")});
}
