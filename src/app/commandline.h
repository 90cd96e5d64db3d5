#pragma once

#include <QString>
#include <QStringList>

class Application;
class MessageBoxes;
class QCommandLineParser;
struct ProgramObjects;

// Opens the file named on the command line once the windows exist: an
// effect (*.mur) is loaded and sent as the Effects page's "Edit" does, a
// sequence (*.seq) is loaded and run as a default sequence is. The
// settings' default file is left as it is. `path` is absolute (made so
// before the settings move the current directory). Returns an empty
// string when opened, otherwise the reason, already shown in a box.
QString OpenFromCommandLine(ProgramObjects &objects, Application &app, MessageBoxes &boxes,
                            const QString &path);

// The file argument as the program holds it (see core/files/nativenames.h),
// made absolute: `decoded` is the positional argument as Qt read it, found
// again among the `argc` words of `argv` to keep the bytes that Qt's
// decoding lost.
QString CommandLineFile(const QString &decoded, int argc, char **argv);

// What a later start handed over (see SingleInstance): the main window comes
// to the front, and `path` (absolute; empty for none) is opened as
// OpenFromCommandLine does, a failure also said on stderr.
void OpenFromLaterStart(ProgramObjects &objects, Application &app, MessageBoxes &boxes,
                        const QString &path);

// The options of `parser` that shape only the run they start ("--remote",
// "--log" ...), in the order the help lists them: a start that hands its
// file to a running program cannot apply them there.
QStringList FirstStartOptions(const QCommandLineParser &parser);
// What such a start says on stderr (without the program's name): that
// `options` apply only to the program that starts first.
QString FirstStartOnlyText(const QString &settingsDirectory, const QStringList &options);
