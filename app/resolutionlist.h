#pragma once

#include <QString>

#include <map>
#include <string>

// Aspect ratio text as written in the resolution list: digits, digits "/" digits or digits "."
// digits. Empty text gives 1; a denominator of 0 counts as 1.
double aspectRatioStringToValue(const std::string &text);
// "n/d" when a denominator from 2 to 19 gives the value within 0.01, otherwise the value with
// three decimals ("2.000", "1.850").
std::string aspectRatioValueToString(double value);

// The named camera resolutions of "reslist.txt" in the stuff folder's "config" folder: one entry
// a line, "name, WIDTHxHEIGHT, AR", kept in byte order of the line text. Texts are UTF-8.
class ResListManager {
public:
  struct Res {
    std::string name; // the whole line text, the entry's key
    int xres = 0;
    int yres = 0;
    double ar = 0.0;
  };
  using ResMap = std::map<std::string, Res>;

  // Widths and heights outside this range are refused: the camera size fields hold at most four
  // digits, and later code divides by both.
  static constexpr int MaxSize = 9999;

  // A list kept in the given file; it stays empty until load(). Until that file exists, load()
  // reads `installedPath` instead (the list that came with the program).
  explicit ResListManager(const QString &path, const QString &installedPath = QString());

  // The process-wide list, read on the first call: kept in the folder the program writes in,
  // first read from the stuff folder's list when that is another folder.
  static ResListManager *instance();
  // "config/reslist.txt" in the folder the program writes in (TEnv::getWritableStuffDir()).
  static QString defaultPath();
  // "config/reslist.txt" in the stuff folder.
  static QString installedPath();

  const QString &getPath() const { return m_path; }
  const ResMap &getResList() const { return m_resList; }
  // The entry with the given line text, or null.
  const Res *getRes(const std::string &key) const;

  // Replaces the list with the entries of the file; lines that do not parse are skipped. A
  // missing or unreadable file gives an empty list.
  void load();
  // Rewrites the file whole: every line text in order, each ended by a line feed. False when
  // the file cannot be written; the previous file is then left as it was.
  bool save() const;

  // Reads one line; on success fills the entry, its name being the canonical line text. A line
  // whose canonical text would not read back (a ratio below 0.0005 shows as "0.000") is refused.
  static bool parse(const std::string &line, Res &res);
  // The line text an added entry gets: "name, WIDTHxHEIGHT, AR" with the ratio in full.
  static std::string makeLine(const std::string &name, int xres, int yres, double ar);

  // Stores the entry under its line text (replacing an equal one) and saves. Returns the stored
  // entry, or null, storing nothing, when the size is outside 1..MaxSize, the ratio is not a
  // positive number or the line would not read back (an empty name, a line break in it).
  const Res *add(const std::string &name, int xres, int yres, double ar);
  // Removes the entry with the given line text and saves; false when there was none.
  bool remove(const std::string &key);

private:
  QString m_path;
  QString m_installedPath;
  ResMap m_resList;
};
