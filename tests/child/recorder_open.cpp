// Opens the real recorder once and prints "opened" or "failed: <reason>": the parent test runs
// it with the sound server or the AAC encoders taken away, which a running process cannot undo.
#include "platform/audio_recorder.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    auto recorder = AudioRecorder::create();
    try {
        runTask(recorder->open(), 60000);
        std::printf("opened\n");
    } catch (const AudioRecorderError &e) {
        std::printf("failed: %s\n", e.what());
    }
    std::fflush(stdout);
    return 0;
}
