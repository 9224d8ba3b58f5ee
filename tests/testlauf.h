// End-to-end test support: a temporary working directory in which the real
// binary runs, with its files, exit status and console output.
//
// KRAGEN_TEST_BINARY, when set, is the shell command that runs the tool in
// place of the binary built here, for instance tools/wine-kragenglaetter for
// the Windows build; KRAGEN_TEST_THREADS, when set, the threads it runs on.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <csignal>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rueckweg.h"
#include "topdatei.h"

// The command of the binary built here, and of the one under test.
inline constexpr const char* kHiesigesProgramm = "'" KRAGEN_BINARY "'";
inline std::string Pruefling() {
  const char* befehl = std::getenv("KRAGEN_TEST_BINARY");
  return befehl && *befehl ? befehl : kHiesigesProgramm;
}

// KRAGEN_TEST_THREADS, when set, runs every job that gets no arguments of its
// own with --threads of that value: the end-to-end cases then check the
// block-wise reader and writer against the same expected bytes.
inline std::string ThreadArgument() {
  const char* threads = std::getenv("KRAGEN_TEST_THREADS");
  return threads && *threads ? std::string("--threads ") + threads : std::string();
}

// The command runs a Windows build through Wine: its file names ignore case,
// and its console ends lines in CR LF.
inline bool UnterWine(const std::string& programm = Pruefling()) {
  return programm.find("wine") != std::string::npos;
}

struct Laufergebnis {
  int status = -1;
  std::string ausgabe;  // standard output
  std::string fehler;   // standard error
};

class Arbeitsverzeichnis {
 public:
  Arbeitsverzeichnis() {
    std::random_device zufall;
    pfad_ = std::filesystem::temp_directory_path() /
            ("kragen-" + std::to_string(zufall()) + "-" + std::to_string(zufall()));
    std::filesystem::create_directories(pfad_);
  }
  ~Arbeitsverzeichnis() {
    std::error_code ignoriert;
    std::filesystem::remove_all(pfad_, ignoriert);
  }
  Arbeitsverzeichnis(const Arbeitsverzeichnis&) = delete;
  Arbeitsverzeichnis& operator=(const Arbeitsverzeichnis&) = delete;

  const std::filesystem::path& pfad() const { return pfad_; }

  void schreibe(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((pfad_ / name).parent_path());
    std::ofstream(pfad_ / name, std::ios::binary) << bytes;
  }
  std::string lies(const std::string& name) const {
    std::ifstream datei(pfad_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), {}};
  }
  bool gibt(const std::string& name) const { return std::filesystem::exists(pfad_ / name); }

  // Runs the tool here with the arguments (a shell word list); eingabe goes
  // to its standard input (closed when empty and geschlossen is set).
  Laufergebnis starte(const std::string& eingabe = "", bool geschlossen = true,
                      const std::string& programm = Pruefling(),
                      const std::string& argumente = "") const {
    const std::string ein = (pfad_.parent_path() / (pfad_.filename().string() + ".stdin")).string();
    const std::string aus = ein + ".stdout", err = ein + ".stderr";
    std::ofstream(ein, std::ios::binary) << eingabe;
    const std::string umleitung = geschlossen && eingabe.empty() ? " <&-" : " <'" + ein + "'";
    const std::string befehl = "cd '" + pfad_.string() + "' && " + programm + " " +
                               (argumente.empty() ? ThreadArgument() : argumente) + umleitung +
                               " >'" + aus + "' 2>'" + err + "'";
    const int roh = std::system(befehl.c_str());
    Laufergebnis ergebnis;
    ergebnis.status = WIFEXITED(roh) ? WEXITSTATUS(roh) : -1;
    ergebnis.ausgabe = Konsole(liesPfad(aus), programm);
    ergebnis.fehler = Konsole(liesPfad(err), programm);
    for (const auto& p : {ein, aus, err}) std::filesystem::remove(p);
    pruefeRueckweg(eingabe);
    return ergebnis;
  }

  // After every run that logged its success: the output reads back as
  // written (see rueckweg.h). The names come from the control file, a blank
  // output name from the first line given at the prompt.
  void pruefeRueckweg(const std::string& eingabe) const {
    static const std::string kErfolg = " Gegl\xE4ttete ORVANT-PC-Top-Datei erfolgreich geschrieben!\r\n";
    std::error_code fehler;
    if (!std::filesystem::is_regular_file(pfad_ / "Kragenglaetter.log", fehler) ||
        !lies("Kragenglaetter.log").ends_with(kErfolg))
      return;
    std::istringstream steuer(lies("Kragenglaetter.inp"));
    std::string namen[2];
    for (std::string& name : namen) {
      std::getline(steuer, name);
      if (name.starts_with("\xEF\xBB\xBF")) name.erase(0, 3);
      while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    }
    // The prompt asks until it gets a name it takes: the last one given.
    if (namen[1].empty()) {
      std::istringstream antwort(eingabe);
      for (std::string zeile; std::getline(antwort, zeile);) {
        while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == ' ')) zeile.pop_back();
        if (!zeile.empty()) namen[1] = zeile;
      }
    }
    const auto ort = [&](const std::string& name) {
      return std::filesystem::path(name).is_absolute() ? std::filesystem::path(name) : pfad_ / name;
    };
    // The system's own names of channels (/dev/stdout) lead to this
    // process's channels, not the run's.
    if (namen[1].starts_with("/dev/") || namen[1].starts_with("/proc/") ||
        !std::filesystem::is_regular_file(ort(namen[1]), fehler))
      return;
    const std::string befund = PruefeRueckweg(ort(namen[0]).string(), ort(namen[1]).string());
    EXPECT_EQ(befund, "") << "in " << pfad_;
  }

 private:
  // Console text as Linux shows it: a Windows console's CR LF counts as LF.
  static std::string Konsole(std::string text, const std::string& programm) {
    if (!UnterWine(programm)) return text;
    std::string::size_type stelle = 0;
    while ((stelle = text.find("\r\n", stelle)) != std::string::npos) text.erase(stelle, 1);
    return text;
  }
  static std::string liesPfad(const std::string& pfad) {
    std::ifstream datei(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), {}};
  }
  std::filesystem::path pfad_;
};

// The peak resident memory, in KiB, of the tool run in wd with the
// arguments; -1 when it did not end with status 0.
inline long SpitzenspeicherKB(const Arbeitsverzeichnis& wd, const std::string& argumente) {
  const std::string befehl =
      "cd '" + wd.pfad().string() + "' && exec " + Pruefling() + " " + argumente + " </dev/null >/dev/null 2>&1";
  const pid_t kind = fork();
  if (kind == 0) {
    execl("/bin/sh", "sh", "-c", befehl.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int roh = 0;
  struct rusage verbrauch {};
  if (wait4(kind, &roh, 0, &verbrauch) != kind || !WIFEXITED(roh) || WEXITSTATUS(roh) != 0) return -1;
  return verbrauch.ru_maxrss;
}

// Runs the tool in wd with standard output and standard error into a pipe
// that nobody reads any more, standard input closed: the exit status, or
// minus the signal that ended it.
inline int LaufInGeschlossenePipe(const Arbeitsverzeichnis& wd, const std::string& argumente = "") {
  int rohr[2];
  if (pipe(rohr) != 0) return -1000;
  close(rohr[0]);
  const std::string befehl = "cd '" + wd.pfad().string() + "' && exec " + Pruefling() + " " +
                             (argumente.empty() ? ThreadArgument() : argumente) + " <&-";
  const pid_t kind = fork();
  if (kind == 0) {
    dup2(rohr[1], 1);
    dup2(rohr[1], 2);
    close(rohr[1]);
    // As a shell pipeline would start it: SIGPIPE at its default.
    signal(SIGPIPE, SIG_DFL);
    execl("/bin/sh", "sh", "-c", befehl.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(rohr[1]);
  int roh = 0;
  waitpid(kind, &roh, 0);
  return WIFEXITED(roh) ? WEXITSTATUS(roh) : WIFSIGNALED(roh) ? -WTERMSIG(roh) : -1000;
}

// Runs the tool in wd with standard output and standard error on a
// pseudo-terminal (of that many columns; 0: the size unknown), standard
// input empty: the exit status and every byte the terminal got. With
// imHintergrund, a shell with job control starts it as a background job.
// With schmaler, the window is made that many columns wide once the tool has
// shown its first progress line, after the bytes *umgestellt tells.
inline std::pair<int, std::string> LaufAmTerminal(const Arbeitsverzeichnis& wd, const std::string& argumente = "",
                                                  unsigned short spalten = 0, bool imHintergrund = false,
                                                  unsigned short schmaler = 0, std::size_t* umgestellt = nullptr) {
  const std::string lauf = Pruefling() + " " + argumente + " </dev/null";
  const std::string befehl = "cd '" + wd.pfad().string() + "' && " +
                             (imHintergrund ? "set -m; " + lauf + " & wait $!" : "exec " + lauf);
  int terminal = -1;
  struct winsize groesse = {};
  groesse.ws_row = 24;
  groesse.ws_col = spalten;
  const pid_t kind = forkpty(&terminal, nullptr, nullptr, spalten ? &groesse : nullptr);
  if (kind == 0) {
    execl("/bin/sh", "sh", "-c", befehl.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string gezeigt;
  char puffer[4096];
  for (ssize_t n; (n = read(terminal, puffer, sizeof puffer)) > 0;) {
    gezeigt.append(puffer, static_cast<std::size_t>(n));
    if (schmaler && gezeigt.find("Kragenglaetter: ") != std::string::npos) {
      groesse.ws_col = schmaler;
      ioctl(terminal, TIOCSWINSZ, &groesse);
      if (umgestellt) *umgestellt = gezeigt.size();
      schmaler = 0;
    }
  }
  close(terminal);
  int roh = 0;
  waitpid(kind, &roh, 0);
  return {WIFEXITED(roh) ? WEXITSTATUS(roh) : -1, gezeigt};
}

// The names in a folder.
inline std::set<std::string> Auflistung(const std::filesystem::path& ordner) {
  std::set<std::string> namen;
  for (const auto& eintrag : std::filesystem::directory_iterator(ordner))
    namen.insert(eintrag.path().filename().string());
  return namen;
}

// The log lines as the tool writes them: a leading blank and CR LF each.
inline std::string Protokollzeilen(std::initializer_list<std::string> zeilen) {
  std::string text;
  for (const auto& zeile : zeilen) text += " " + zeile + "\r\n";
  return text;
}

// The tool started in the background in a working directory, with pipes to
// its standard input and from its standard output, for runs that must be
// held, watched or interrupted while they work.
class Hintergrundlauf {
 public:
  Hintergrundlauf(const Arbeitsverzeichnis& wd, const std::string& programm = Pruefling()) {
    int ein[2], aus[2];
    if (pipe(ein) != 0 || pipe(aus) != 0) return;
    const std::string befehl = "cd '" + wd.pfad().string() + "' && exec " + programm + " 2>/dev/null";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(ein[0], 0);
      dup2(aus[1], 1);
      for (int fd : {ein[0], ein[1], aus[0], aus[1]}) close(fd);
      execl("/bin/sh", "sh", "-c", befehl.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ein[0]);
    close(aus[1]);
    ein_ = ein[1];
    aus_ = aus[0];
    fcntl(aus_, F_SETFL, O_NONBLOCK);
  }
  ~Hintergrundlauf() {
    if (ein_ >= 0) close(ein_);
    if (aus_ >= 0) close(aus_);
    if (pid_ > 0 && !beendet_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Hintergrundlauf(const Hintergrundlauf&) = delete;
  Hintergrundlauf& operator=(const Hintergrundlauf&) = delete;

  pid_t pid() const { return pid_; }

  // Waits until standard output holds text; false after the time is up.
  bool warteAufAusgabe(const std::string& text, std::chrono::seconds frist = std::chrono::seconds(60)) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (ausgabe_.find(text) == std::string::npos) {
      char puffer[256];
      const ssize_t n = read(aus_, puffer, sizeof puffer);
      if (n > 0) ausgabe_.append(puffer, static_cast<std::size_t>(n));
      else if (std::chrono::steady_clock::now() > ende) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void eingeben(const std::string& text) {
    if (write(ein_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
  }
  void schliesseEingabe() {
    close(ein_);
    ein_ = -1;
  }

  // Whether the run has ended, without waiting; status as warte() gives it.
  bool beendet(int& status) {
    int roh = 0;
    if (waitpid(pid_, &roh, WNOHANG) != pid_) return false;
    beendet_ = true;
    status = WIFEXITED(roh) ? WEXITSTATUS(roh) : WIFSIGNALED(roh) ? -WTERMSIG(roh) : -1000;
    return true;
  }

  // Waits for the end: the exit status, or minus the signal that ended it.
  // The exit status, or minus the signal that ended it; one that has not
  // ended after frist is killed, and gives -1000.
  int warte(std::chrono::seconds frist = std::chrono::hours(24)) {
    int roh = 0;
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (waitpid(pid_, &roh, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > ende) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        beendet_ = true;
        return -1000;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    beendet_ = true;
    return WIFEXITED(roh) ? WEXITSTATUS(roh) : WIFSIGNALED(roh) ? -WTERMSIG(roh) : -1000;
  }

 private:
  pid_t pid_ = -1;
  int ein_ = -1, aus_ = -1;
  bool beendet_ = false;
  std::string ausgabe_;
};
