/*
 * Turns the ad events stored in a profile's analytics database into a text table or JSON of
 * counts, fill rate, revenue and eCPM per network, format and placement. runAdsReport finds the
 * folder, readAnalyticsQueue rebuilds the events from database rows and feeds them to
 * AdReportBuilder::add, and finish hands the collected rows to printAdReport. Loads are gathered
 * under the placement "*" and shows under their own, so fill rate and eCPM normally come from
 * different rows. The first error stops the reading and is passed back as text with a false
 * result, so a report is printed only after the whole queue was read.
 */
#include "app/ads_report.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/command_line.h"
#include "app/game.h"

namespace app {

namespace {

constexpr const char* kAllPlacements = "*";
// add compares whole strings, so an event whose AdFormat differs from these spellings by one
// letter is refused as an error.
constexpr std::array kFormats = {"Banner",        "MedRect",       "OpenAd",
                                 "Interestitial", "RewardedVideo", "RewardedInterestitial"};
// The events the report reads, and whether each counts a load (no placement) or a show.
struct Counted {
  const char* name;
  bool load;
  int64_t AdReportRow::*count;  // null for AdPaid, which adds revenue
};
// These names also form the SQL filter in readAnalyticsQueue, where they are put between single
// quotes as they stand, so a name must not contain an apostrophe.
constexpr std::array<Counted, 8> kCounted = {{
    {"AdRequest", true, &AdReportRow::requests},
    {"AdLoaded", true, &AdReportRow::fills},
    {"AdLoadFailed", true, &AdReportRow::noFills},
    {"AdImpression", false, &AdReportRow::impressions},
    {"AdShowFailed", false, &AdReportRow::showFailures},
    {"AdClick", false, &AdReportRow::clicks},
    {"AdPacingRefused", false, &AdReportRow::pacingRefusals},
    {"AdPaid", false, nullptr},
}};

const Counted* counted(const std::string& name) {
  for (const Counted& c : kCounted)
    if (name == c.name) return &c;
  return nullptr;
}

// The first parameter of that name wins. The pointer leads into `event` and holds only while its
// parameter list is unchanged.
const platform::Parameter* parameter(const platform::LoggedEvent& event, const char* name) {
  for (const auto& p : event.parameters)
    if (p.name == name) return &p;
  return nullptr;
}

std::string where(const platform::LoggedEvent& event) {
  return "event " + std::to_string(event.id) + " \"" + event.name + "\"";
}

// The text parameter `name`; false with `error` when it is missing or not a text.
bool textOf(const platform::LoggedEvent& event, const char* name, std::string& into,
            std::string& error) {
  const platform::Parameter* p = parameter(event, name);
  if (!p) {
    error = where(event) + ": no " + name + " parameter";
    return false;
  }
  const auto* text = std::get_if<std::string>(&p->value);
  if (!text) {
    error = where(event) + ": " + name + " is " + p->text() + ", not a text";
    return false;
  }
  into = *text;
  return true;
}

std::string number(double value, int decimals) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(decimals) << value;
  return out.str();
}

// Amounts in different currencies are listed, not summed: 0.5 USD and 0.25 EUR give two parts
// joined by " + ", each with six decimals because a single impression may earn a tiny fraction.
std::string revenueText(const AdReportRow& row) {
  if (row.revenue.empty()) return "-";
  std::string out;
  for (const auto& [currency, amount] : row.revenue)
    out += (out.empty() ? "" : " + ") + number(amount, 6) + " " + currency;
  return out;
}

}  // namespace

// Divides by the answered requests, so those still waiting don't lower the rate: 5 requests with 3
// fills and 1 no-fill give 3 / 4 = 0.75. -1 means no answer yet, which differs from a true rate of
// 0.
double AdReportRow::fillRate() const {
  const int64_t answered = fills + noFills;
  return answered > 0 ? static_cast<double>(fills) / static_cast<double>(answered) : -1;
}

// Revenue per thousand impressions: 0.02 over 8 impressions gives 2.5. With several currencies
// there is no common sum to divide, so the result is -1, as it is without impressions or revenue.
double AdReportRow::ecpm() const {
  if (impressions == 0 || revenue.size() != 1) return -1;
  return revenue.begin()->second / static_cast<double>(impressions) * 1000;
}

const AdReportRow* AdReport::find(const std::string& network, const std::string& format,
                                  const std::string& placement) const {
  for (const auto& row : rows)
    if (row.network == network && row.format == format && row.placement == placement) return &row;
  return nullptr;
}

AdReportRow& AdReportBuilder::row(const std::string& network, const std::string& format,
                                  const std::string& placement) {
  AdReportRow& r = rows_[{network, format, placement}];
  // An empty network marks a row that the lookup has just created. This works because add lets
  // only "Max" and "Admob" through.
  if (r.network.empty()) {
    r.network = network;
    r.format = format;
    r.placement = placement;
  }
  return r;
}

// Events outside kCounted are accepted and ignored. A false result can come after an AdPaid event
// has already been counted and its row created, so the builder's contents are not to be reported
// after a failure.
bool AdReportBuilder::add(const platform::LoggedEvent& event, std::string& error) {
  const Counted* what = counted(event.name);
  if (!what) return true;
  std::string network, format, placement;
  if (!textOf(event, "AdPlatform", network, error) || !textOf(event, "AdFormat", format, error))
    return false;
  if (network != "Max" && network != "Admob") {
    error = where(event) + ": AdPlatform \"" + network + "\" is neither Max nor Admob";
    return false;
  }
  if (std::find_if(kFormats.begin(), kFormats.end(), [&](const char* f) { return format == f; }) ==
      kFormats.end()) {
    error = where(event) + ": AdFormat \"" + format + "\" is not an ad format";
    return false;
  }
  if (what->load) {
    placement = kAllPlacements;
  } else if (const platform::Parameter* p = parameter(event, "Placeholder")) {
    placement = p->text();
  }
  // Shows without a placement, or with an empty one, share the row "default"; loads already carry
  // "*" here.
  if (placement.empty()) placement = "default";
  ++events_;
  AdReportRow& r = row(network, format, placement);
  if (what->count) {
    ++(r.*(what->count));
    return true;
  }
  const platform::Parameter* revenue = parameter(event, "Revenue");
  double amount = 0;
  // The amount may be stored as a real or a whole number, so both kinds are taken; a number held
  // as text is refused.
  if (revenue && std::holds_alternative<double>(revenue->value))
    amount = std::get<double>(revenue->value);
  else if (revenue && std::holds_alternative<int64_t>(revenue->value))
    amount = static_cast<double>(std::get<int64_t>(revenue->value));
  else {
    error = where(event) + ": Revenue is " + (revenue ? "\"" + revenue->text() + "\"" : "missing") +
            ", not a number";
    return false;
  }
  std::string currency;
  if (!textOf(event, "Currency", currency, error)) return false;
  r.revenue[currency] += amount;
  return true;
}

AdReport AdReportBuilder::finish() const {
  AdReport report;
  report.events = events_;
  for (const auto& [key, row] : rows_) report.rows.push_back(row);
  // "*" sorts before letters, so each format's loads come first.
  return report;
}

bool readAnalyticsQueue(const std::string& file, AdReportBuilder& builder, std::string& error) {
  std::error_code exists;
  if (!std::filesystem::is_regular_file(file, exists)) {
    error = "no analytics queue at " + file + " (has the game run with this profile?)";
    return false;
  }
  sqlite3* db = nullptr;
  // Opening read-only keeps the report from changing the game's data or creating a database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = file + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
    // SQLite can hand back a handle even when opening fails, and it must still be closed; closing
    // null does nothing.
    sqlite3_close(db);
    return false;
  }
  std::string names;
  for (const Counted& c : kCounted)
    names += std::string(names.empty() ? "'" : ", '") + c.name + "'";
  // The left join keeps events that have no parameters, so add can report what they lack. Ordering
  // by event id puts the rows of one event together, which the grouping below relies on.
  const std::string sql =
      "SELECT e.id, e.name, p.name, p.kind, p.value FROM events e LEFT JOIN parameters p ON "
      "p.event = e.id WHERE e.name IN (" +
      names + ") ORDER BY e.id, p.position";
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
    error = file + " is not an analytics queue: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  // Id 0 stands for "no event begun yet", so the first row doesn't pass an empty event to the
  // builder.
  platform::LoggedEvent event;
  bool ok = true;
  auto text = [&](int column) {
    const unsigned char* t = sqlite3_column_text(query, column);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  int step = SQLITE_ROW;
  while (ok && (step = sqlite3_step(query)) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(query, 0);
    if (id != event.id) {
      // A new id means the previous event has all its parameters and can be counted.
      if (event.id != 0) ok = builder.add(event, error);
      event = {};
      event.id = id;
      event.name = text(1);
    }
    // A null parameter name is the left join's row for an event without parameters; the event
    // itself stays pending.
    if (!ok || sqlite3_column_type(query, 2) == SQLITE_NULL) continue;
    platform::Parameter p;
    p.name = text(2);
    switch (sqlite3_column_int(query, 3)) {
      case 0:
        p.value = text(4);
        break;
      case 1:
        p.value = static_cast<int64_t>(sqlite3_column_int64(query, 4));
        break;
      case 2:
        p.value = sqlite3_column_double(query, 4);
        break;
      default:
        error = file + ": event " + std::to_string(id) + " \"" + event.name + "\": parameter " +
                p.name + " has the unknown kind " + std::to_string(sqlite3_column_int(query, 3));
        ok = false;
        // Goes back to the loop condition, where `ok` is now false, so no further row is read.
        continue;
    }
    event.parameters.push_back(std::move(p));
  }
  // Anything but SQLITE_DONE here means that reading broke off partway, and the counts so far
  // would be incomplete.
  if (ok && step != SQLITE_DONE) {
    error = file + ": " + sqlite3_errmsg(db);
    ok = false;
  }
  // No id change follows the last event, so it is handed over here.
  if (ok && event.id != 0) ok = builder.add(event, error);
  // Messages from add name only the event; the file is put in front unless the message already
  // starts with it.
  if (!ok && error.rfind(file, 0) != 0) error = file + ": " + error;
  // The statement has to go before the connection, since sqlite3_close refuses to close while one
  // is open.
  sqlite3_finalize(query);
  sqlite3_close(db);
  return ok;
}

void printAdReport(const AdReport& report, bool json, std::ostream& out) {
  if (json) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : report.rows) {
      nlohmann::json row = {{"network", r.network},
                            {"format", r.format},
                            {"placement", r.placement},
                            {"requests", r.requests},
                            {"fills", r.fills},
                            {"noFills", r.noFills},
                            {"impressions", r.impressions},
                            {"showFailures", r.showFailures},
                            {"clicks", r.clicks},
                            {"revenue", r.revenue},
                            {"pacingRefusals", r.pacingRefusals}};
      // An undefined ratio becomes JSON null, so readers don't take -1 for a measured value.
      row["fillRate"] = r.fillRate() < 0 ? nlohmann::json() : nlohmann::json(r.fillRate());
      row["ecpm"] = r.ecpm() < 0 ? nlohmann::json() : nlohmann::json(r.ecpm());
      rows.push_back(std::move(row));
    }
    out << nlohmann::json{{"events", report.events}, {"rows", rows}}.dump(2) << "\n";
    return;
  }
  const std::vector<std::string> header = {"network", "format",    "placement", "requests",
                                           "fills",   "fill rate", "shown",     "show failed",
                                           "clicks",  "revenue",   "eCPM",      "pacing refusals"};
  std::vector<std::vector<std::string>> lines{header};
  // A dash marks a column that has no meaning for this kind of row, while 0 is a real count.
  auto count = [](int64_t n, bool applies) { return applies ? std::to_string(n) : "-"; };
  for (const auto& r : report.rows) {
    const bool loads = r.placement == kAllPlacements;
    lines.push_back({r.network, r.format, loads ? "* (loads)" : r.placement,
                     count(r.requests, loads), count(r.fills, loads),
                     loads && r.fillRate() >= 0 ? number(r.fillRate(), 3) : "-",
                     count(r.impressions, !loads), count(r.showFailures, !loads),
                     count(r.clicks, !loads), loads ? "-" : revenueText(r),
                     r.ecpm() >= 0 ? number(r.ecpm(), 4) : "-", count(r.pacingRefusals, !loads)});
  }
  std::vector<size_t> widths(header.size(), 0);
  for (const auto& line : lines)
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  for (const auto& line : lines) {
    std::string text;
    // Pads each cell to its column's width plus two spaces, except the last: "Max" in a column 7
    // wide gets 6 spaces.
    for (size_t i = 0; i < line.size(); ++i)
      text += line[i] + std::string(i + 1 < line.size() ? widths[i] - line[i].size() + 2 : 0, ' ');
    out << text << "\n";
  }
  if (report.rows.empty()) out << "(no ad events in the queue)\n";
}

// An explicit data folder takes precedence over the profile. Returns 0 on success and 1 on
// failure, with the reason on `err` and nothing written to `out`.
int runAdsReport(const CommandLine& options, std::ostream& out, std::ostream& err) {
  std::string error;
  std::string folder = options.dataFolder;
  if (folder.empty()) folder = profileFolder(options.profile, error);
  if (folder.empty()) {
    err << "pawprint ads report: " << error << "\n";
    return 1;
  }
  AdReportBuilder builder;
  if (!readAnalyticsQueue(folder + "/analytics.db", builder, error)) {
    err << "pawprint ads report: " << error << "\n";
    return 1;
  }
  printAdReport(builder.finish(), options.json, out);
  return 0;
}

}  // namespace app
