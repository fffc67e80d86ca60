#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// One value of the engine's request and reply maps. A list of any element kind (`List`) is
// encoded by what its elements are; the typed lists keep their tag whatever they hold.
struct WireValue;

// A string-keyed map in insertion order; setting a key that exists replaces its value.
class WireMap
{
public:
    using Entry = std::pair<QString, WireValue>;

    WireMap() = default;
    WireMap(std::initializer_list<Entry> entries);

    void set(const QString &key, WireValue value);
    bool contains(const QString &key) const;
    const WireValue *find(const QString &key) const;
    const std::vector<Entry> &entries() const { return m_entries; }
    bool operator==(const WireMap &other) const;

private:
    std::vector<Entry> m_entries;
};

struct WireValue {
    using IntList = QList<qint64>;
    using FloatList = QList<double>;
    using BlobList = QList<QByteArray>;
    using MapList = std::vector<WireMap>;
    using List = std::vector<WireValue>;
    using Data = std::variant<std::monostate, qint64, double, bool, QString, QByteArray, IntList, FloatList,
                              QStringList, BlobList, MapList, WireMap, List>;
    Data data;

    WireValue() = default;
    WireValue(std::nullptr_t) {}
    WireValue(int v) : data(qint64(v)) {}
    WireValue(qint64 v) : data(v) {}
    WireValue(double v) : data(v) {}
    WireValue(bool v) : data(v) {}
    WireValue(const char *v) : data(QString::fromUtf8(v)) {}
    WireValue(QString v) : data(std::move(v)) {}
    WireValue(QByteArray v) : data(std::move(v)) {}
    WireValue(IntList v) : data(std::move(v)) {}
    WireValue(FloatList v) : data(std::move(v)) {}
    WireValue(QStringList v) : data(std::move(v)) {}
    WireValue(BlobList v) : data(std::move(v)) {}
    WireValue(MapList v) : data(std::move(v)) {}
    WireValue(WireMap v) : data(std::move(v)) {}
    WireValue(List v) : data(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data); }
    template<typename T>
    const T *as() const { return std::get_if<T>(&data); }
    bool operator==(const WireValue &other) const { return data == other.data; }
};
