// The order in which a save puts a file on disk. This program takes over the calls that
// flush a file (fsync, fdatasync) and those that give a file a name (rename and link in
// all their forms): each is passed on to the C library and noted with the file it
// flushed or the name it made, resolved as the kernel resolves it. A saved file
// survives a power cut only when its content is flushed before it takes the name, and
// the folder that holds the name is flushed after the name is made.
#include "roomfile/FileSave.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Call
{
    enum class Kind { Flush, Name };
    Kind What;
    std::string Path;  // the file flushed, or the name made
    std::string From;  // for a name: the file's name before, or the file it links
};

// Made once and never destroyed: the C library may be called until the process ends.
struct Recorder
{
    std::mutex Lock;
    bool On = false;
    std::vector<Call> Calls;
};

Recorder &Recorded()
{
    static Recorder *recorder = new Recorder;
    return *recorder;
}

void Note(Call call)
{
    Recorder &r = Recorded();
    const std::lock_guard<std::mutex> lock(r.Lock);
    if (r.On)
        r.Calls.push_back(std::move(call));
}

// The file an open descriptor is, as the kernel names it.
std::string PathOfFd(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string("?");
}

// A name given to an *at call: its folder's real path and its last part, which is not
// followed when it is a link.
std::string Resolved(int dirFd, const char *name)
{
    std::string full = name ? name : "";
    if (full.empty() || full[0] != '/') {
        char cwd[PATH_MAX];
        const std::string base = dirFd == AT_FDCWD ? std::string(::getcwd(cwd, sizeof cwd) ? cwd : "?") : PathOfFd(dirFd);
        full = base + '/' + full;
    }
    const std::size_t slash = full.rfind('/');
    std::string folder = slash == 0 ? std::string("/") : full.substr(0, slash);
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real))
        folder = real;
    return (folder == "/" ? std::string() : folder) + '/' + full.substr(slash + 1);
}

template <typename Function>
Function Real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int NotFound()
{
    errno = ENOSYS;
    return -1;
}

int Flushed(int fd, int result)
{
    const int error = errno;
    Note({Call::Kind::Flush, PathOfFd(fd), {}});
    errno = error;
    return result;
}

// Notes a name made by a call that succeeded.
int Named(int result, std::string from, std::string to)
{
    if (result == 0)
        Note({Call::Kind::Name, std::move(to), std::move(from)});
    return result;
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    return real ? Flushed(fd, real(fd)) : NotFound();
}

int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    return real ? Flushed(fd, real(fd)) : NotFound();
}

int rename(const char *from, const char *to) __THROW
{
    static const auto real = Real<int (*)(const char *, const char *)>("rename");
    const std::string source = Resolved(AT_FDCWD, from);
    return real ? Named(real(from, to), source, Resolved(AT_FDCWD, to)) : NotFound();
}

int renameat(int fromDir, const char *from, int toDir, const char *to) __THROW
{
    static const auto real = Real<int (*)(int, const char *, int, const char *)>("renameat");
    const std::string source = Resolved(fromDir, from);
    return real ? Named(real(fromDir, from, toDir, to), source, Resolved(toDir, to)) : NotFound();
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags) __THROW
{
    static const auto real = Real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const std::string source = Resolved(fromDir, from);
    return real ? Named(real(fromDir, from, toDir, to, flags), source, Resolved(toDir, to)) : NotFound();
}

int link(const char *from, const char *to) __THROW
{
    static const auto real = Real<int (*)(const char *, const char *)>("link");
    const std::string source = Resolved(AT_FDCWD, from);
    return real ? Named(real(from, to), source, Resolved(AT_FDCWD, to)) : NotFound();
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) __THROW
{
    static const auto real = Real<int (*)(int, const char *, int, const char *, int)>("linkat");
    // With AT_EMPTY_PATH and no name, the file linked is the descriptor's own.
    const std::string source = (flags & AT_EMPTY_PATH) && (!from || !*from) ? PathOfFd(fromDir) : Resolved(fromDir, from);
    return real ? Named(real(fromDir, from, toDir, to, flags), source, Resolved(toDir, to)) : NotFound();
}

} // extern "C"

namespace {

std::string Describe(const std::vector<Call> &calls)
{
    std::string text;
    for (const Call &c : calls) {
        text += c.What == Call::Kind::Flush ? "  flush " + c.Path + '\n' : "  name " + c.Path + " <- " + c.From + '\n';
    }
    return text.empty() ? std::string("  (none)\n") : text;
}

// Empty when the calls flushed the new file, then gave it the target's name, then
// flushed the folder that holds the name; otherwise what went wrong.
std::string OrderProblem(const std::vector<Call> &calls, const std::string &target, const std::string &folder)
{
    std::size_t named = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].What == Call::Kind::Name && calls[i].Path == target)
            named = i;
    }
    if (named == calls.size())
        return "no rename or link onto " + target;
    const auto flushedAt = [&calls](const std::string &path, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (calls[i].What == Call::Kind::Flush && calls[i].Path == path)
                return true;
        }
        return false;
    };
    if (!flushedAt(calls[named].From, 0, named))
        return "the new file " + calls[named].From + " is not flushed before it takes the name";
    if (!flushedAt(folder, named + 1, calls.size()))
        return "the folder " + folder + " is not flushed after the name is made";
    return {};
}

std::string RealPath(const QString &path)
{
    char real[PATH_MAX];
    const QByteArray native = QFile::encodeName(path);
    return ::realpath(native.constData(), real) ? std::string(real) : native.toStdString();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The order is looked at for each way a save names its file: a new file, one saved
// over, one given by its bare name in the working folder (the folder then is "."),
// and a link, whose target is replaced in the target's own folder: that folder, not
// the link's, holds the new name.
TEST(SaveOrder, NewFileFlushedThenRenamedThenItsFolderFlushed)
{
    struct Case
    {
        const char *What;
        bool Existing;
        bool BareName;
        bool ThroughLink;
    };
    const Case cases[] = {
        {"a new file", false, false, false},
        {"a file saved over", true, false, false},
        {"a bare name in the working folder", true, true, false},
        {"a link to a file in another folder", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir, other;
        ASSERT_TRUE(dir.isValid() && other.isValid());
        // The file that takes the new content, and the name it is saved by.
        const QString file = (c.ThroughLink ? other.path() : dir.path()) + QStringLiteral("/pokój.json");
        QString saved = file;
        if (c.Existing)
            ASSERT_TRUE(WriteFile(file, "{\"name\": \"przed\"}\n"));
        if (c.ThroughLink) {
            saved = dir.path() + QStringLiteral("/skrót.json");
            ASSERT_TRUE(QFile::link(file, saved));
        }
        const QString before = QDir::currentPath();
        if (c.BareName) {
            ASSERT_TRUE(QDir::setCurrent(dir.path()));
            saved = QStringLiteral("pokój.json");
        }
        const QByteArray content = "{\"name\": \"po\"}\n";

        {
            const std::lock_guard<std::mutex> lock(Recorded().Lock);
            Recorded().Calls.clear();
            Recorded().On = true;
        }
        const QString why = FileSave::Replace(saved, content);
        std::vector<Call> calls;
        {
            const std::lock_guard<std::mutex> lock(Recorded().Lock);
            Recorded().On = false;
            calls.swap(Recorded().Calls);
        }
        if (c.BareName)
            ASSERT_TRUE(QDir::setCurrent(before));

        EXPECT_EQ(why, QString()) << why.toStdString();
        EXPECT_EQ(ReadFile(file), content);
        if (c.ThroughLink)
            EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/skrót.json")).isSymLink());
        const std::string folder = RealPath(QFileInfo(file).absolutePath());
        EXPECT_EQ(OrderProblem(calls, folder + "/pokój.json", folder), std::string())
            << "saved as " << saved.toStdString() << "; calls:\n" << Describe(calls);
    }
}

} // namespace
