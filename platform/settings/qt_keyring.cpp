/*
 * Runs one QtKeychain job per request and turns its result into an Answer for the caller's reply.
 * Read and Write create the job and hand it to Start, which takes it over. Start either refuses at
 * once, calling the reply before it returns, or starts the job and replies when that signals
 * finished. Callers must cope with both orders, as SavedPasswords::Ask does.
 */
#include "platform/settings/qt_keyring.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDBusConnection>

namespace kartoplan {
namespace {

// Without a session bus neither the Secret Service nor KWallet can answer: said at once, so
// nobody waits for a job that can only fail.
bool NoSessionBus() {
#if defined(Q_OS_LINUX)
    return !QDBusConnection::sessionBus().isConnected();
#else
    return false;
#endif
}

// The job deletes itself after `finished`; the reply holds nothing of it.
void Start(QKeychain::Job* job, const QString& name, Keyring::Reply reply,
           std::function<QString(QKeychain::Job&)> read) {
    if (NoSessionBus()) {
        // This job is never started, so no finished signal would trigger its auto-delete; it has
        // to be freed by hand.
        delete job;
        reply({Keyring::Outcome::Refused,
               {},
               QCoreApplication::translate("QtKeyring", "kein D-Bus")});
        return;
    }
    job->setAutoDelete(true);
    job->setKey(name);
    // The job is also the context object, so the connection and the callbacks it holds go away
    // with it.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [reply = std::move(reply), read = std::move(read)](QKeychain::Job* done) {
                         Keyring::Answer answer;
                         if (done->error() == QKeychain::NoError) {
                             answer.outcome = Keyring::Outcome::Done;
                             answer.password = read(*done);
                         } else if (done->error() == QKeychain::EntryNotFound) {
                             answer.outcome = Keyring::Outcome::NotFound;
                         } else {
                             answer.why = done->errorString();
                         }
                         reply(answer);
                     });
    job->start();
}

}  // namespace

QtKeyring::QtKeyring(QString service) : service_(std::move(service)) {}

void QtKeyring::Read(const QString& name, Reply reply) {
    Start(new QKeychain::ReadPasswordJob(service_), name, std::move(reply),
          [](QKeychain::Job& job) {
              // Start knows only the base class; the cast holds because this same call created the
              // job as a ReadPasswordJob.
              return static_cast<QKeychain::ReadPasswordJob&>(job).textData();
          });
}

void QtKeyring::Write(const QString& name, const QString& password, Reply reply) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setTextData(password);
    Start(job, name, std::move(reply), [](QKeychain::Job&) { return QString(); });
}

}  // namespace kartoplan
