#pragma once

#include "device/qvdata.h"

#include <QList>

#include <map>

// The default parameter table that the models share: 196 rows, ids ascending.
// A model's table file builds its map from these rows, replacing the few rows
// in which the model differs.
struct DefaultRow
{
    int id;
    int min;
    int max;
    int def;
};

QList<DefaultRow> sharedDefaultRows();

// Fresh records (value = default) keyed by id, so that devices never share
// records; a row in overrides replaces the shared row of its id.
std::map<int, QVData> buildDefaultMap(const QList<DefaultRow> &overrides = {});
