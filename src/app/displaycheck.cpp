#include "app/displaycheck.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

const char *const Advice = "run it inside a desktop session, or use --simulate with "
                           "QT_QPA_PLATFORM=offscreen";

// The platform asked for by -platform NAME, -platform=NAME or the
// environment; empty for Qt's default.
QString RequestedPlatform(const QStringList &arguments, const QProcessEnvironment &environment)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if ((argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            && i + 1 < arguments.size())
            return arguments[i + 1];
        for (const QLatin1String prefix :
             {QLatin1String("-platform="), QLatin1String("--platform=")})
            if (argument.startsWith(prefix))
                return argument.mid(prefix.size());
    }
    return environment.value(QStringLiteral("QT_QPA_PLATFORM"));
}

QtMessageHandler previousHandler = nullptr;
struct KeptMessage
{
    QtMsgType type;
    QString text;
};
QList<KeptMessage> *keptMessages = nullptr;

void KeepOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        keptMessages->append({type, qFormatLogMessage(type, context, message)});
        return;
    }
    // The reason Qt gave before giving up, such as "could not connect to
    // display :1", names what went wrong better than its fatal words.
    QString reason;
    static const QRegularExpression connectFailure(
        QStringLiteral("could not connect to display ?(\\S*)"));
    for (const KeptMessage &kept : std::as_const(*keptMessages)) {
        const QRegularExpressionMatch match = connectFailure.match(kept.text);
        if (match.hasMatch()) {
            reason = match.captured(1).isEmpty()
                         ? QStringLiteral("could not connect to the display")
                         : QStringLiteral("could not connect to display %1").arg(match.captured(1));
            break;
        }
    }
    if (reason.isEmpty())
        reason = QStringLiteral("the window system could not be started");
    std::fprintf(stderr, "panomura: no display found (%s); %s\n", qPrintable(reason), Advice);
    std::fflush(stderr);
    // Nothing is open yet that an orderly end would have to close.
    std::_Exit(1);
}

} // namespace

QString NoDisplayText(const QStringList &arguments, const QProcessEnvironment &environment)
{
    if (!RequestedPlatform(arguments, environment).isEmpty())
        return {};
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty()
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {};
    return QStringLiteral("panomura: no display found (DISPLAY and WAYLAND_DISPLAY are unset); ")
           + QLatin1String(Advice);
}

DisplayOpening::DisplayOpening()
{
    keptMessages = new QList<KeptMessage>;
    previousHandler = qInstallMessageHandler(KeepOrEnd);
}

DisplayOpening::~DisplayOpening()
{
    qInstallMessageHandler(previousHandler);
    // The start went well: what Qt said on the way is said after all.
    for (const KeptMessage &kept : std::as_const(*keptMessages))
        std::fprintf(stderr, "%s\n", qPrintable(kept.text));
    delete keptMessages;
    keptMessages = nullptr;
}
