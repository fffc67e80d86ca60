#include "server/model/themes_part.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Pack files are named like "art.box.png" or "anime_option.png": no separators, no leading
// dot, nothing percent-encoded, so no name can step out of its folder.
bool isPlainName(const QString &file)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]{0,127}$"));
    return plain.match(file).hasMatch() && !file.contains(QLatin1String(".."));
}

QString contentTypeOf(const QString &file)
{
    if (file.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (file.endsWith(QLatin1String(".mp4")))
        return QStringLiteral("video/mp4");
    return QStringLiteral("application/octet-stream");
}

} // namespace

ThemesPart::ThemesPart(ServerModel &model)
    : m_model(model)
{
    // Public files: the app fetches them without its session.
    model.openRoute(QStringLiteral("GET"), QStringLiteral("/themes/*"), [this](const ServerModel::Call &c) {
        const QStringList pieces = c.rest.split(QLatin1Char('/'));
        const QString path = pieces.size() == 2 ? fileFor(pieces[0], pieces[1]) : QString();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return ServerModel::refused(404, QStringLiteral("Not found"));
        return ServerModel::Response::text(file.readAll(), 200, contentTypeOf(path));
    });
}

const QStringList &ThemesPart::folders()
{
    static const QStringList names{QStringLiteral("fantasy"), QStringLiteral("anime"), QStringLiteral("papercraft")};
    return names;
}

void ThemesPart::setRoot(const QString &root)
{
    auto lock = m_model.lock();
    m_root = root;
}

QString ThemesPart::root() const
{
    auto lock = m_model.lock();
    return m_root;
}

QString ThemesPart::fileFor(const QString &folder, const QString &file) const
{
    const QString root = this->root();
    if (root.isEmpty() || !folders().contains(folder) || !isPlainName(file))
        return QString();
    const QString packDir = QFileInfo(root + QLatin1Char('/') + folder).canonicalFilePath();
    const QFileInfo info(root + QLatin1Char('/') + folder + QLatin1Char('/') + file);
    // A link in the folder must not lead out of it.
    const QString resolved = info.canonicalFilePath();
    if (packDir.isEmpty() || !info.isFile() || resolved.isEmpty() || QFileInfo(resolved).path() != packDir)
        return QString();
    return resolved;
}
