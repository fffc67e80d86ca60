/*
 * Pictures the page manager and the tutor sheet inside the app window, for each look. A test opens
 * a sheet as a route, waits until its content has loaded, saves one or more pictures and closes it
 * again, so that the next pass starts from the blank route. The tutor test gets its answers from a
 * fake server, whose chat reply it swaps to reach the error states. Both tests skip themselves
 * when no output folder is set.
 */
#include "features/pdf_editor/ui/pdf_page_grid.h"
#include "features/pdf_editor/ui/pdf_page_manager_sheet.h"
#include "features/pdf_editor/ui/pdf_sheets_fixture.h"
#include "features/pdf_editor/pdf_tutor_width.h"
#include "features/pdf_editor/ui/pdf_tutor_sheet.h"
#include "platform/preferences.h"
#include "server/model/ai_tutor_part.h"
#include "server/model/server_model.h"
#include "services/toast.h"
#include "support/screenshots.h"

#include <QJsonArray>

namespace {

class PdfSheetsScreenshots : public AppWindowTest
{
protected:
    QList<Screenshots::Look> looks() const
    {
        return Screenshots::withRightToLeft(Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1180, 820)}, QStringLiteral("fa")));
    }
    // Pumps events for ms milliseconds before the grab, so that what is still moving or loading
    // can settle. The whole window is taken, toasts included.
    void save(const QString &dir, const QString &what, const QString &look, int ms = 300)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    // Waits for the blank route, since the next sheet is pushed on top of whatever is current. The
    // toast is hidden as well, or it could show up in the next picture.
    void closeTop()
    {
        current()->close();
        TestEnv::waitUntil([&] { return current()->name() == QStringLiteral("blank"); });
        ToastService::_hideCurrentToast();
    }

    // The tutor test files its chat history under this same account.
    void beforeWindow() override { model.addSession(tokenOf(kAccount), kAccount); }

    // The base class is constructed first, so its server already exists when the model takes it.
    ServerModel model{server};
};

} // namespace

TEST_F(PdfSheetsScreenshots, ScreenshotsOfThePageManager)
{
    const QString dir = Screenshots::folder(QStringLiteral("pdf_page_manager"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const std::shared_ptr<PdfRenderer> document = openedPdf(24);
    for (const Screenshots::Look &l : looks()) {
        const QString look = l.apply(app.get());
        const bool rtl = l.language == QLatin1String("fa");
        // The sheet is opened afresh for each state, because the lock value is captured when the
        // inputs are made.
        for (bool locked : {false, true}) {
            PdfPageManagerSheet::Inputs in;
            in.documentOf = [document] { return document; };
            in.currentPageOf = [] { return 3; };
            in.busyOf = [] { return false; };
            in.lockedOf = [locked] { return locked; };
            in.docVersionOf = [] { return 0; };
            // The editing callbacks finish at once and change nothing, so all passes show the same
            // 24 pages in the same order.
            in.onInsertBlank = [](int) -> QCoro::Task<> { co_return; };
            in.onDeletePage = [](int) -> QCoro::Task<> { co_return; };
            in.onReorder = [](QList<int>) -> QCoro::Task<> { co_return; };
            in.onGoToPage = [](int, bool) {};
            auto closed = RunTask::startTask(PdfPageManagerSheet::show(screen, in, rtl));
            ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_page_manager")));
            auto *sheet = qobject_cast<PdfPageManagerSheet *>(current()->content());
            // An open route is not enough: the thumbnails arrive later, and a picture taken before
            // them would lack pages.
            ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->grid()->visibleTilesReady(); }));
            if (locked) {
                save(dir, QStringLiteral("locked"), look);
            } else {
                save(dir, QStringLiteral("thumbnails"), look);
                // A tile held in the middle of a drag over another.
                PdfPageGrid *grid = sheet->grid();
                const QPoint a = grid->tileRect(5).center();
                const QPoint b = grid->tileRect(2).center() + QPoint(10, 10);
                QTest::mousePress(grid, Qt::LeftButton, {}, a);
                // Moves in quarters of the way, so the grid sees a gradual drag; i = 4 lands
                // exactly on b. The events are sent by hand to carry the left button as held. The
                // button is released only after the picture, which therefore shows the drag under
                // way.
                for (int i = 1; i <= 4; ++i) {
                    QMouseEvent move(QEvent::MouseMove, a + (b - a) * i / 4, grid->mapToGlobal(a + (b - a) * i / 4),
                                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(grid, &move);
                }
                save(dir, QStringLiteral("selection"), look);
                QTest::mouseRelease(grid, Qt::LeftButton, {}, a);
            }
            closeTop();
            // Lets the task behind the sheet finish before the next one is started.
            ASSERT_TRUE(RunTask::waitFor(closed));
        }
    }
}

TEST_F(PdfSheetsScreenshots, ScreenshotsOfTheTutorSheet)
{
    const QString dir = Screenshots::folder(QStringLiteral("pdf_tutor"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    AiTutorPart &tutor = model.use<AiTutorPart>();
    auto extract = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("UEFHRQ=="); };
    for (const Screenshots::Look &l : looks()) {
        const QString look = l.apply(app.get());
        const QString lang = l.language;
        // The preference is global and keeps its value, so it is set anew for each look before a
        // sheet opens.
        Preferences::instance().setString("ai_language", lang);
        const bool wide = l.size.width() >= 900;
        // Returns a sheet whose history has finished loading, by either of two ways: docked in a
        // pushed host page on a wide window, or as its own route on a narrow one. closeTop serves
        // both, as it closes whichever route is current.
        auto openSheet = [&](const QString &file) -> PdfTutorSheet * {
            if (wide) {
                // The docked pane beside a stand-in page, as the editor lays it out.
                auto *host = new QWidget;
                host->setAutoFillBackground(true);
                QPalette pal = host->palette();
                pal.setColor(QPalette::Window, QColor(0xFF334155));
                host->setPalette(pal);
                const int w = int(clampTutorWidth(380, l.size.width()));
                auto *pane = new PdfTutorSheet(file, 4, lang, extract, {}, true, host);
                // Placed by hand against the right edge: at a window width of 1180, a pane 380
                // wide would start at x 800.
                pane->setGeometry(l.size.width() - w, 0, w, l.size.height());
                navigator()->push(new PageRoute(host, QStringLiteral("host")));
                TestEnv::waitUntil([&] { return current()->name() == QStringLiteral("host"); });
                TestEnv::waitUntil([&] { return !pane->conversation().isLoadingHistory(); });
                return pane;
            }
            RunTask::startTask(PdfTutorSheet::show(screen, extract, file, lang, 4));
            TestEnv::waitUntil([&] { return current()->name() == QStringLiteral("pdf_tutor"); });
            auto *sheet = qobject_cast<PdfTutorSheet *>(current()->content());
            TestEnv::waitUntil([&] { return !sheet->conversation().isLoadingHistory(); });
            return sheet;
        };

        // The file name includes the look, so no history added for an earlier look can turn up
        // here.
        PdfTutorSheet *sheet = openSheet(QStringLiteral("empty-") + look);
        save(dir, QStringLiteral("empty"), look, 500);
        closeTop();

        const QString file = QStringLiteral("lecture-") + look;
        const QString q = lang == "fa" ? QStringLiteral("ایده‌ی اصلی این صفحه چیست؟") : QStringLiteral("What is the main idea of this page?");
        // Added before the sheet opens, because the history is loaded on opening. The question and
        // the answer follow the language of the look.
        tutor.addHistory(kAccount, file, QJsonArray{
            QJsonObject{{"role", "user"}, {"content", q}, {"page_number", 3}},
            QJsonObject{{"role", "model"}, {"content", AiTutorPart::answerFor(q, "page 3", lang)}, {"page_number", 3}},
        });
        sheet = openSheet(file);
        save(dir, QStringLiteral("conversation"), look, 500);

        // Replaces the chat reply with a 429 for the next message. The picture is taken before the
        // toast is hidden, so a toast raised by this reply can be seen in it.
        server.on("POST", "/v1/aitutor/chat", FakeServer::Response::json(QJsonObject{{"message", "Too many requests"}}, 429));
        sheet->conversation().send(lang == "fa" ? QStringLiteral("یک مثال بزن") : QStringLiteral("Give me an example"));
        TestEnv::waitUntil([&] { return !sheet->conversation().isSending(); });
        save(dir, QStringLiteral("rate_limited"), look, 500);
        ToastService::_hideCurrentToast();

        server.on("POST", "/v1/aitutor/chat", FakeServer::Response::json(QJsonObject{{"message", "Boom"}}, 500));
        sheet->conversation().send(lang == "fa" ? QStringLiteral("دوباره توضیح بده") : QStringLiteral("Explain it again"));
        TestEnv::waitUntil([&] { return !sheet->conversation().isSending(); });
        // Hidden before the picture this time, which leaves only what the conversation itself
        // shows after a 500.
        ToastService::_hideCurrentToast();
        save(dir, QStringLiteral("error"), look, 500);
        // Gives the route back to the model, so the forced failure does not outlast this look.
        server.on("POST", "/v1/aitutor/chat", model.handler());
        closeTop();
    }
}
