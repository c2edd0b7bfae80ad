#pragma once

#include "k27-fare/GtfsFeed.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

// The commands gtfs-list and from-gtfs of k27-fare.
namespace fare_tool::gtfs {

// The lines of the usage text and the help section these commands add.
QString gtfsUsage();
QString gtfsHelp();

bool isGtfsCommand(const QString &command);

// `args` start with the command; the exit codes are k27-fare's.
int runGtfsCommand(const QStringList &args, QIODevice &out, QIODevice &err, const FeedLimits &limits = {});

} // namespace fare_tool::gtfs
