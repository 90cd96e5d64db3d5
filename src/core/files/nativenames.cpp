#include "core/files/nativenames.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Added to the raw byte: 0xE9 is held as U+DCE9. ASCII bytes are never escaped, so an escape is at
// least EscapeBase + 0x80, the lower bound NativeName tests.
constexpr char16_t EscapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
qsizetype sequenceLength(const QByteArray &bytes, qsizetype at)
{
    // Plain char may be signed, and then no comparison with 0x80 or above would hold.
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length = 0;
    // The bounds of the second byte alone; some lead bytes narrow them below. Later bytes have the
    // full continuation range.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 would pass U+10FFFF, so
    // both fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms and no encoded surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below: a sequence cut off by the end of the name counts as
    // invalid, and its bytes are escaped one by one.
    if (at + length > bytes.size())
        return 0;
    // ED A0 80 would encode the surrogate U+D800. Here 0xA0 exceeds the bound 0x9F, so it is
    // refused and cannot be confused with an escape.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(byte(at + i)))
            return 0;
    }
    return length;
}

// There is no case for symbolic links, since the caller's stat has already followed them.
FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    return FileKind::Other;
}

// The case-folded form of a name, the ASCII ones without the tables.
QString Folded(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // One character beyond ASCII sends the whole name through Qt's folding; what was lowered
        // so far is dropped.
        if (u >= 0x80)
            return name.toCaseFolded();
        if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + ('a' - 'A')));
    }
    return out;
}

} // namespace

QString NameFromNative(const QByteArray &bytes)
{
    // Most names are plain ASCII, the same in every reading.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            out.append(QChar(char16_t(lead)));
            ++at;
            continue;
        }
        const qsizetype length = sequenceLength(bytes, at);
        if (length == 0) {
            out.append(QChar(char16_t(EscapeBase + lead)));
            ++at;
            continue;
        }
        // Decoded here: QString::fromUtf8 drops a byte order mark at the
        // start of what it is given, and a name may hold one anywhere.
        const auto next = [&](qsizetype i) { return char32_t(bytes[at + i] & 0x3F); };
        char32_t code = 0;
        if (length == 2)
            code = char32_t(lead & 0x1F) << 6 | next(1);
        else if (length == 3)
            code = char32_t(lead & 0x0F) << 12 | next(1) << 6 | next(2);
        else
            code = char32_t(lead & 0x07) << 18 | next(1) << 12 | next(2) << 6 | next(3);
        out.append(QStringView(QChar::fromUcs4(code)));
        at += length;
    }
    return out;
}

QByteArray NativeName(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    // Start of the run not yet written. Runs between escapes are encoded whole, so surrogate pairs
    // in them stay together.
    qsizetype plainFrom = 0;
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            out.append(QStringView(name).mid(plainFrom, to - plainFrom).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // The low half of a real pair may lie in the escape range: U+1F480 is D83D DC80. Unless
        // pairs are skipped, that half would be written as the byte 0x80.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size()
            && QChar::isLowSurrogate(name[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
            flush(i);
            out.append(char(c - EscapeBase));
            plainFrom = i + 1;
        }
    }
    flush(name.size());
    return out;
}

QString ShownName(const QString &name)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < out.size()
            && QChar::isLowSurrogate(out[i + 1].unicode())) {
            ++i;
            continue;
        }
        // Replaces any lone surrogate, not just the escapes, one unit for one, so the length stays
        // the same.
        if (QChar::isSurrogate(c))
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

FileKind KindOfFile(const QString &path)
{
    struct stat info
    {};
    // Any failure of stat counts as Missing: a dangling link or a folder that may not be searched,
    // as well as an absent name.
    if (path.isEmpty() || ::stat(NativeName(path).constData(), &info) != 0)
        return FileKind::Missing;
    return kindOf(info.st_mode);
}

QStringList DirectoryEntries(const QString &dir, EntryKind kind)
{
    const QByteArray native = NativeName(dir);
    DIR *stream = ::opendir(native.constData());
    // An unreadable directory gives the same empty list as one without entries.
    if (!stream)
        return {};
    // Belongs to the stream and is closed with it.
    const int dirFd = ::dirfd(stream);
    // Each name beside its case-folded form, folded once rather than at
    // every comparison of the sort: a directory may hold thousands. The
    // folded form is kept as big-endian UTF-16 bytes, whose byte order is
    // the order of QString's code units, so that a comparison is one
    // memcmp; the sort moves row numbers only.
    std::vector<std::string> keys;
    QStringList found;
    while (const dirent *entry = ::readdir(stream)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // The entry's own type spares a call to the system, but a link is
        // followed, and some file systems do not tell the type.
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info
            {};
            // Flags of 0 follow links. A dangling link fails here, stays a non-directory and is
            // listed under Files.
            isDirectory = ::fstatat(dirFd, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isDirectory != (kind == EntryKind::Directories))
            continue;
        // `found` and `keys` grow in step, so one row number serves both.
        found << NameFromNative(QByteArray(name));
        const QString folded = Folded(found.last());
        std::string &key = keys.emplace_back(size_t(folded.size()) * 2, '\0');
        char *out = key.data();
        for (const QChar c : folded) {
            *out++ = char(c.unicode() >> 8);
            *out++ = char(c.unicode() & 0xff);
        }
    }
    ::closedir(stream);
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Folded alike, the names themselves decide.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int byKey = keys[size_t(a)].compare(keys[size_t(b)]);
        // "A.mur" and "a.mur" have equal keys; the plain comparison puts "A.mur" first, whatever
        // order the directory gave.
        return byKey != 0 ? byKey < 0 : found[a] < found[b];
    });
    QStringList names;
    names.reserve(found.size());
    // The names may be moved out only now, as the sort's comparison reads them; each row number
    // occurs once.
    for (const int i : order)
        names << std::move(found[i]);
    return names;
}

QString CurrentDirectory()
{
    // With a null buffer the C library allocates one of the needed size, which has to be freed
    // here.
    char *here = ::getcwd(nullptr, 0);
    if (!here)
        return {};
    const QString out = NameFromNative(QByteArray(here));
    ::free(here);
    return out;
}

QString JoinPath(const QString &dir, const QString &name)
{
    // An empty `dir` adds no slash, which would turn a relative name into one under the root.
    if (name.startsWith(QLatin1Char('/')) || dir.isEmpty())
        return name;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

std::unique_ptr<QFile> OpenRegularFile(const QString &path)
{
    // O_NONBLOCK lets the open of a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd
        = ::open(NativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat info
    {};
    // Asks the open descriptor, not the path, so the file checked is the one that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // On success the QFile owns the descriptor and closes it; until then this function must.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool RemoveFile(const QString &path)
{
    // Acts on the name itself: a symbolic link is removed while its target stays.
    return ::unlink(NativeName(path).constData()) == 0;
}
