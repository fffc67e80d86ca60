# The Qt, QCoro and standard headers most files read, compiled once per library instead of once
# per file: parsing them is most of a file's compile. Each file still includes what it uses; a
# build with TAVORA_PRECOMPILE_HEADERS=OFF shows a file that leans on the set.
option(TAVORA_PRECOMPILE_HEADERS "Precompile the headers most files include" ON)

# Core: no QtWidgets here, as in the core's own files.
set(TAVORA_PCH_CORE
  <algorithm> <chrono> <functional> <map> <memory> <optional> <stdexcept> <string> <utility>
  <variant> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QEventLoop> <QFile> <QFuture>
  <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap> <QObject>
  <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>
  <QColor> <QImage>
  <QCoroTask>)

set(TAVORA_PCH_UI ${TAVORA_PCH_CORE}
  <QFont> <QPainter> <QPainterPath> <QPixmap> <QTransform>
  <QAbstractButton> <QHBoxLayout> <QLabel> <QPushButton> <QVBoxLayout> <QWidget>)

# The test kit, and every test program built on it.
set(TAVORA_PCH_TESTS ${TAVORA_PCH_UI}
  <QTemporaryDir> <QTest>
  <gtest/gtest.h> <gmock/gmock.h>)

# tavora_precompile(target HEADERS...): the target's own precompiled headers.
function(tavora_precompile target)
  if(TAVORA_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# tavora_reuse_precompiled(target donor): a small target compiled with the flags of a larger one
# reads that one's precompiled headers rather than building its own.
function(tavora_reuse_precompiled target donor)
  if(TAVORA_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()
