#pragma once
// The fixture of the cases that drive a started kartoplan-host through raw peers: the host of
// the case, and participants joined to it before the case's own steps begin.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "support/host_process.h"
#include "support/raw_peer.h"

namespace kartoplan::test {

class HostProcessCase : public ::testing::Test {
  protected:
    // Starts the host with the arguments and joins a participant under each name, in order:
    // the first becomes the operator. The participants of an earlier start are let go first.
    // False when the host does not start or one does not get in.
    bool StartJoined(std::initializer_list<QByteArray> names, QStringList arguments = {}) {
        peers_.clear();
        port_ = process_.Start(std::move(arguments));
        if (port_ == 0)
            return false;
        for (const QByteArray& name : names) {
            if (!peers_.emplace_back(std::make_unique<RawPeer>(port_))->Join(name))
                return false;
        }
        return true;
    }
    // The host ends before the case's own members, its folders among them, go.
    void TearDown() override {
        peers_.clear();
        process_.Stop();
    }
    // The participant joined under the index-th name.
    RawPeer& Joined(std::size_t index) { return *peers_.at(index); }
    quint16 Port() const { return port_; }

    HostProcess process_;

  private:
    quint16 port_ = 0;
    std::vector<std::unique_ptr<RawPeer>> peers_;
};

}  // namespace kartoplan::test
