#pragma once

#include <QString>

#include <cstdio>
#include <optional>

class LineLog;
class MessageBoxes;
class QCommandLineParser;
class QIODevice;

// The options that show the line: --decode FILE prints what a capture of
// the line holds and ends; --log FILE appends every write that goes to the
// line to FILE.
void DescribeLineOptions(QCommandLineParser &parser);

// Whether the command line asks for --decode.
bool IsDecodeAsked(const QCommandLineParser &parser);
// --decode: the frames of the file (standard input for "-") on `out`, one a
// line, offset, hex and meaning; the exit status, with the reason on `err`
// when the file cannot be read. Nothing when the option is not given.
std::optional<int> DecodeIfAsked(const QCommandLineParser &parser, std::FILE *out, std::FILE *err);
int DecodeFile(const QString &path, std::FILE *out, std::FILE *err);
// Every frame of `in`, as DecodeFile prints it; false on a read error.
bool DecodeStream(QIODevice &in, std::FILE *out);

// --log, made absolute: empty when not given.
QString LogFileOption(const QCommandLineParser &parser);
// Starts the application's line log on `path` (nothing for an empty one);
// the reason when it cannot be opened, which is told on stderr at once.
QString StartLog(LineLog &log, const QString &path);
// After the windows exist: the box of a log that did not open.
void ReportLogFailure(MessageBoxes &boxes, const QString &reason);
