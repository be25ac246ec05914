// Live results beyond the range: a stored shot of the largest final, published to a real nginx
// with nchan on loopback (deploy/nginx/tarvik-live.conf), reaches 2000 EventSource spectators;
// beside it the built-in server with 200, measured the same way. One iteration is one stored
// shot: from the change until the last spectator has the standings. Reported: p50 and p99 of
// that time over the shots ("alle p50/p99 ms") and of each spectator's own delay over every
// spectator and shot ("einzeln p50/p99 ms"), and what the change keeps the main thread busy
// ("Hauptfaden p50 ms").
//
// Loopback only. The spectators read on four threads of their own; the file-descriptor limit
// is raised for them and nginx (which inherits it). Skipped when nginx or nchan is missing.

#include "live/liveserver.h"
#include "live/liveveroeffentlichung.h"
#include "nginxlauf.h"

#include "core/aenderungen.h"
#include "core/text1252.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tarvik;
using Uhr = std::chrono::steady_clock;

namespace {

constexpr int kFaeden = 4;

Zustand GrossesFinale() {
    Zustand z;
    z.TeilnehmerAnzahl = MaxTeilnehmer;
    for (int p = 0; p < MaxTeilnehmer; ++p) {
        TTeilnehmerSatz& t = z.WettkampfDaten.Teilnehmer[p];
        t.StartNr = p + 1;
        TextSchreiben(t.Name, QStringLiteral("Finalistin Nummer %1").arg(p + 1));
        t.VorkampfErgebnis = 390;
        t.VorkampfSchnitt = 975;
        for (int k = 0; k < 11; ++k)
            t.Schuss[k].Ringe = 1000 + (p * 7 + k * 13) % 90;
    }
    TextSchreiben(z.WettkampfDaten.Kopfzeile1, QStringLiteral("Schützenverein Tell 1888 e.V."));
    return z;
}

// Per spectator: how many "stand" events it has and when the last one came.
struct Empfang {
    std::atomic<long> anzahl{0};
    std::atomic<qint64> zeit{0}; // ns of Uhr
};

void Warten(const std::function<bool()>& fertig, int ms = 60000) {
    QElapsedTimer uhr;
    uhr.start();
    while (!fertig() && uhr.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

double Perzentil(std::vector<double> werte, double p) {
    if (werte.empty()) return 0;
    std::sort(werte.begin(), werte.end());
    return werte[std::min(werte.size() - 1, size_t(p * double(werte.size() - 1) + 0.5))];
}

// The spectators: raw event-stream connections read with epoll on threads of their own (a Qt
// event loop per thread would cost more than the servers measured here). Connected in batches
// so that the listen queue never overflows.
class Publikum {
public:
    explicit Publikum(int anzahl) : m_empfang(size_t(anzahl)) {}
    ~Publikum() {
        m_aus = true;
        for (std::thread& t : m_faeden)
            t.join();
    }

    bool Verbinden(quint16 port, const QByteArray& pfad) {
        const int anzahl = int(m_empfang.size());
        for (int f = 0; f < kFaeden; ++f)
            m_faeden.emplace_back(
                [this, port, pfad, von = anzahl * f / kFaeden, bis = anzahl * (f + 1) / kFaeden] {
                    Lesen(port, pfad, von, bis);
                });
        Warten([this] { return Bereit() == long(m_empfang.size()); });
        return Bereit() == long(m_empfang.size());
    }
    long Bereit() const {
        long n = 0;
        for (const Empfang& e : m_empfang)
            n += e.anzahl.load() > 0;
        return n;
    }
    std::vector<Empfang>& Empfaenge() { return m_empfang; }

private:
    struct Klient {
        int fd = -1;
        int nummer = 0;
        bool gesendet = false;
        std::string rest;
    };

    void Lesen(quint16 port, const QByteArray& pfad, int von, int bis) {
        const int ep = ::epoll_create1(EPOLL_CLOEXEC);
        std::vector<Klient> klienten(size_t(bis - von));
        sockaddr_in ziel{};
        ziel.sin_family = AF_INET;
        ziel.sin_port = htons(port);
        ziel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QByteArray anfrage = "GET " + pfad +
                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   "Accept: text/event-stream\r\n\r\n";
        // A refused or dropped connection is made again (and counted).
        auto verbinden = [&](Klient& k) {
            if (k.fd >= 0) {
                ::close(k.fd);
                ++m_neu;
            }
            k.gesendet = false;
            k.rest.clear();
            k.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(k.fd, reinterpret_cast<sockaddr*>(&ziel), sizeof ziel);
            epoll_event e{};
            e.events = EPOLLIN | EPOLLOUT;
            e.data.ptr = &k;
            ::epoll_ctl(ep, EPOLL_CTL_ADD, k.fd, &e);
        };
        for (int i = 0; i < bis - von; ++i) {
            Klient& k = klienten[size_t(i)];
            k.nummer = von + i;
            verbinden(k);
            if (i % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<epoll_event> bereit(256);
        char puffer[65536];
        while (!m_aus) {
            const int n = ::epoll_wait(ep, bereit.data(), int(bereit.size()), 50);
            for (int j = 0; j < n; ++j) {
                Klient& k = *static_cast<Klient*>(bereit[size_t(j)].data.ptr);
                const uint32_t was = bereit[size_t(j)].events;
                if (was & (EPOLLERR | EPOLLHUP)) {
                    verbinden(k);
                    continue;
                }
                if (!k.gesendet && (was & EPOLLOUT)) {
                    if (::send(k.fd, anfrage.constData(), size_t(anfrage.size()), MSG_NOSIGNAL) !=
                        anfrage.size()) {
                        verbinden(k);
                        continue;
                    }
                    k.gesendet = true;
                    epoll_event e{};
                    e.events = EPOLLIN;
                    e.data.ptr = &k;
                    ::epoll_ctl(ep, EPOLL_CTL_MOD, k.fd, &e);
                }
                ssize_t gelesen;
                while ((gelesen = ::recv(k.fd, puffer, sizeof puffer, 0)) > 0) {
                    k.rest.append(puffer, size_t(gelesen));
                    long marken = 0;
                    size_t pos = 0, letzte = std::string::npos;
                    while ((pos = k.rest.find("event: stand", pos)) != std::string::npos) {
                        ++marken;
                        letzte = pos;
                        pos += 12;
                    }
                    if (marken) {
                        Empfang& e = m_empfang[size_t(k.nummer)];
                        e.zeit = Uhr::now().time_since_epoch().count();
                        e.anzahl += marken;
                        k.rest.erase(0, letzte + 12);
                    } else if (k.rest.size() > 11) {
                        k.rest.erase(0, k.rest.size() - 11);
                    }
                }
                if (gelesen == 0) verbinden(k);
            }
        }
        for (Klient& k : klienten)
            ::close(k.fd);
        ::close(ep);
    }

    std::vector<Empfang> m_empfang;
    std::vector<std::thread> m_faeden;
    std::atomic<bool> m_aus{false};

public:
    std::atomic<long> m_neu{0}; // connections made again
};

// Stores shots and measures until every spectator has each one.
void Messen(benchmark::State& state, Zustand& z, Publikum& publikum) {
    std::vector<double> alle, einzeln, hauptfaden;
    std::vector<Empfang>& empfang = publikum.Empfaenge();
    int schuss = 0;
    for (auto _ : state) {
        std::vector<long> vorher(empfang.size());
        for (size_t i = 0; i < empfang.size(); ++i)
            vorher[i] = empfang[i].anzahl.load();
        const qint64 anfang = Uhr::now().time_since_epoch().count();
        z.WettkampfDaten.Teilnehmer[schuss % MaxTeilnehmer].Schuss[9].Ringe = 950 + schuss % 100;
        AenderungMelden(z, Aenderung::Maschinenschuss, schuss % MaxTeilnehmer, 9);
        // What the change costs the main thread: the built-in server's sending, or building
        // what is published (standings, page, the shooter's target) once the loop runs.
        QCoreApplication::processEvents();
        hauptfaden.push_back(double(Uhr::now().time_since_epoch().count() - anfang) / 1e6);
        auto fertig = [&] {
            for (size_t i = 0; i < empfang.size(); ++i)
                if (empfang[i].anzahl.load() <= vorher[i]) return false;
            return true;
        };
        Warten(fertig, 20000);
        if (!fertig()) {
            state.SkipWithError("nicht alle Zuschauer haben den Stand");
            return;
        }
        qint64 letzte = 0;
        for (const Empfang& e : empfang) {
            const qint64 t = e.zeit.load() - anfang;
            einzeln.push_back(double(t) / 1e6);
            letzte = std::max(letzte, t);
        }
        alle.push_back(double(letzte) / 1e6);
        state.SetIterationTime(double(letzte) / 1e9);
        ++schuss;
        // Let the page and picture uploads of this shot finish, as between real shots.
        QThread::msleep(20);
        QCoreApplication::processEvents();
    }
    state.counters["Zuschauer"] = double(empfang.size());
    state.counters["neu verbunden"] = double(publikum.m_neu.load());
    state.counters["alle p50 ms"] = Perzentil(alle, 0.50);
    state.counters["alle p99 ms"] = Perzentil(alle, 0.99);
    state.counters["einzeln p50 ms"] = Perzentil(einzeln, 0.50);
    state.counters["einzeln p99 ms"] = Perzentil(einzeln, 0.99);
    state.counters["Hauptfaden p50 ms"] = Perzentil(hauptfaden, 0.50);
}

void BM_EingebauterServer(benchmark::State& state) {
    Zustand z = GrossesFinale();
    LiveServer server(z);
    if (!server.Starten(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("kein Port");
        return;
    }
    Publikum publikum(int(state.range(0)));
    if (!publikum.Verbinden(server.Port(), "/api/ereignisse")) {
        state.SkipWithError("nicht alle Zuschauer verbunden");
        return;
    }
    Messen(state, z, publikum);
    server.Beenden();
}
BENCHMARK(BM_EingebauterServer)
    ->Arg(200)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_NginxNchan(benchmark::State& state) {
    const QString fehlt = test::Nginx::Fehlt();
    if (!fehlt.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("übersprungen: ") + fehlt));
        return;
    }
    const int anzahl = int(state.range(0));
    const int arbeiter = int(state.range(1));
    test::Nginx nginx;
    QString fehler;
    if (!nginx.Einrichten({anzahl + 1024, arbeiter, false, {}}, &fehler) ||
        !nginx.Starten(&fehler)) {
        state.SkipWithError(qPrintable(fehler));
        return;
    }
    Zustand z = GrossesFinale();
    LiveVeroeffentlichung v(z);
    if (!v.Einschalten({nginx.Adresse(), {}, {}})) {
        state.SkipWithError("Veröffentlichen startet nicht");
        return;
    }
    Warten([&] { return v.Sender().Zugestellt() > 0; });
    Publikum publikum(anzahl);
    if (!publikum.Verbinden(nginx.Port(), "/ereignisse")) {
        state.SkipWithError(
            qPrintable(QStringLiteral("nur %1 Zuschauer verbunden").arg(publikum.Bereit())));
        return;
    }
    Messen(state, z, publikum);
    v.Ausschalten();
}
// Spectators, nginx worker processes.
BENCHMARK(BM_NginxNchan)
    ->Args({1, 1})
    ->Args({200, 1})
    ->Args({2000, 1})
    ->Args({2000, 4})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void DateienErlauben() {
    // 2000 spectators and nginx's side of them: well past the usual 1024.
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < 16384) {
        r.rlim_cur = std::min<rlim_t>(r.rlim_max, 16384);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

} // namespace

int main(int argc, char** argv) {
    DateienErlauben();
    // Gui for the target pictures the publisher draws; no window is shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication anwendung(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
