#pragma once

#include "server/model/server_model.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The server's card images behind its image proxy: the bytes of an image value in one deck,
// answered as the image itself or as {"data": base64}; and a sample deck whose cards show
// small pictures made here.
class CardImagesPart : public ServerModel::Part
{
public:
    explicit CardImagesPart(ServerModel &model);

    void addImage(const QString &image, const QString &boxUgid, const QByteArray &bytes, bool asJson = false);
    // A deck of image cards with its pictures; adding it again changes nothing.
    void addSampleDeck();

    // A small uncompressed BMP: a diagonal blend of two colours with a band across it.
    static QByteArray picture(int width, int height, quint32 from, quint32 to);
    static inline const QString kSampleDeck = QStringLiteral("sample-pictures");

private:
    struct Stored {
        QByteArray bytes;
        bool asJson = false;
    };
    ServerModel::Response proxy(const ServerModel::Call &call) const;

    ServerModel &m_model;
    QHash<QString, Stored> m_images; // "<image>/<deck>"
};
