#include "features/study/study_install.h"

#include "features/study/image_cache_utils.h"
#include "features/study/image_loader_service.h"
#include "features/study/qt_speech_engine.h"
#include "features/study/speech_engine.h"
#include "features/study/threaded_speech_engine.h"
#include "services/account_data.h"
#include "services/rest_deadlines.h"
#include "services/wipe_steps.h"

namespace StudyInstall {

void install()
{
    // The speech service answers on its own thread, so a stuck one never holds the window.
    SpeechEngine::setMaker([] { return std::make_unique<ThreadedSpeechEngine>([] { return std::make_unique<QtSpeechEngine>(); }); });
    RestDeadlines::add(60, QStringLiteral("/test/study/"), 15'000);
    AccountData::addKeys({QStringLiteral("shuffleStudyBoxes"), QStringLiteral("shuffleTestBoxes"),
                          QStringLiteral("flipStudyBoxes"), QStringLiteral("flipTestBoxes")});
    // The card images belong to the account: memory, then disk, then the session's cache; the
    // image sizes and the toolkit's decoded images follow from the UI side.
    WipeSteps::add(WipeStage::imageCaches, 10, QStringLiteral("ImageLoaderService.clearMemoryCache"), []() -> QCoro::Task<> {
        ImageLoaderService::clearMemoryCache();
        co_return;
    });
    WipeSteps::add(WipeStage::imageCaches, 20, QStringLiteral("ImageLoaderService.clearLocalStorage"),
                   []() -> QCoro::Task<> { co_await ImageLoaderService::clearLocalStorage(); });
    WipeSteps::add(WipeStage::imageCaches, 30, QStringLiteral("ImageCacheUtils.clearCache"), []() -> QCoro::Task<> {
        ImageCacheUtils::clearCache();
        co_return;
    });
}

} // namespace StudyInstall
