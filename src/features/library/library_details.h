#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One side of a sample card: its text and, when it carries one, its base64 picture.
struct SampleSide {
    QString raw;  // the side as the server sent it (a JSON text)
    QString text;
    QString image; // empty when the side has no picture
    bool hasImage() const { return !image.isEmpty(); }

    static SampleSide parse(const QString &raw);
};

struct SampleCard {
    SampleSide front;
    SampleSide back;
    // "card_<position>_top": what the reader marks while this front is read.
    QString frontId;
};

// A shared deck's details as the library shows them: the deck record of the details reply,
// with the fallbacks both layouts use.
struct DeckDetails {
    QJsonObject item; // the list's record
    QJsonObject deck; // the details' record
    QString subjectKey; // "english" without one
    QString title;      // empty when neither record names it (the layouts differ)
    QString note;
    qint64 copies = 0;
    QString cards; // "0" without a total
    QList<SampleCard> samples;

    static DeckDetails parse(const QJsonObject &item, const QJsonObject &data);
    // The identifier a copy sends: the item's, else the deck record's, else "".
    QString copyUgid() const;
};
