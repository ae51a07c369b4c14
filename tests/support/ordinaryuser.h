#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Permissions don't stop root, and CI runs the tests as root. For its lifetime this makes the process
// the ordinary user "nobody" (65534), to whom the given folders are handed first; a test run by an
// ordinary user stays as it is. The saved user id stays root's, so the way back is open.
class OrdinaryUser
{
public:
    static constexpr uid_t nobody = 65534;

    explicit OrdinaryUser(const QStringList &folders)
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        for (const QString &folder : folders) {
            if (!handOver(folder))
                return;
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                if (!handOver(it.next()))
                    return;
            }
        }
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(count > 0 ? count : 0);
        if (count > 0 && ::getgroups(count, m_groups.data()) != count)
            return;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, 0) != 0)
            return;
        m_switched = ::setresuid(nobody, nobody, 0) == 0;
        m_ok = m_switched;
    }

    ~OrdinaryUser()
    {
        if (!m_switched)
            return;
        // Failing here would leave every later test without root's rights: stop loudly.
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
            ::setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort();
    }

    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // Whether the process now has an ordinary user's rights.
    bool ok() const { return m_ok; }

private:
    static bool handOver(const QString &path)
    {
        return ::lchown(QFile::encodeName(path).constData(), nobody, nobody) == 0;
    }

    std::vector<gid_t> m_groups;
    bool m_switched = false;
    bool m_ok = false;
};
