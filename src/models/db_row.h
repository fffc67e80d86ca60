#pragma once

#include <QVariantMap>

// One row of a local table: column name to value. NULL is a null QVariant, INTEGER a qint64,
// REAL a double, TEXT a QString. Records map to rows through their field tables
// (models/record_fields.h).
using DbRow = QVariantMap;
