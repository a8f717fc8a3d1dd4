#include "app/balance_chart.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

struct Colour {
  double r, g, b;
};
// One colour per policy, from no upgrades (light) to all maxed (dark).
const Colour kPolicyColours[] = {
    {0.99, 0.80, 0.54}, {0.99, 0.55, 0.35}, {0.89, 0.29, 0.20},
    {0.70, 0.0, 0.15},  {0.25, 0.0, 0.45},
};

void Text(cairo_t* cr, double x, double y, const std::string& text, double size, double alignX,
          bool bold = false) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, x - alignX * e.width - e.x_bearing, y);
  cairo_show_text(cr, text.c_str());
  // show_text leaves the current point after the text; the next shape must not join it.
  cairo_new_path(cr);
}

}  // namespace

BalanceCell SummariseCell(const std::vector<BalanceRun>& runs, int level,
                          const std::string& policy) {
  BalanceCell cell;
  int won = 0;
  double eaten = 0;
  for (const BalanceRun& run : runs) {
    if (run.level != level || run.policy != policy) continue;
    ++cell.runs;
    if (run.won()) ++won;
    if (run.reported) eaten += run.report.foodPercent / 100.0;
  }
  if (cell.runs > 0) {
    cell.winRate = static_cast<double>(won) / cell.runs;
    cell.eaten = eaten / cell.runs;
  }
  return cell;
}

bool DrawBalanceChart(const std::string& file, const std::vector<BalanceRun>& runs,
                      const std::vector<std::string>& levelNames, int seeds, std::string& error) {
  const auto& policies = BalancePolicies();
  const int levels = static_cast<int>(levelNames.size());
  const double left = 80, right = 30, top = 90, bottom = 90, groupWidth = 230;
  const double plotW = groupWidth * levels, plotH = 360;
  const int width = static_cast<int>(left + plotW + right);
  const int height = static_cast<int>(top + plotH + bottom);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  char title[160];
  std::snprintf(title, sizeof title, "Bot win rate per level and upgrade policy (%d seeds each)",
                seeds);
  Text(cr, width / 2.0, 30, title, 18, 0.5, true);
  Text(cr, width / 2.0, 52, "bars: share of seeds won    dots: mean share of the food eaten", 13,
       0.5);

  // The share eaten passes 100 % when the bot fires more power than the food needs, so the axis
  // reaches the highest figure, in steps of 20 %.
  double axisTop = 1.0;
  for (int level = 1; level <= levels; ++level)
    for (const BalancePolicy& policy : policies)
      axisTop = std::max(axisTop, SummariseCell(runs, level, policy.name).eaten);
  const int topPercent = static_cast<int>(std::ceil(axisTop * 5.0 - 1e-9)) * 20;
  const double scale = 100.0 / topPercent;
  cairo_set_line_width(cr, 1);
  for (int p = 0; p <= topPercent; p += 20) {
    const double y = top + plotH * (1.0 - p / static_cast<double>(topPercent));
    cairo_set_source_rgb(cr, p == 0 ? 0.2 : 0.85, p == 0 ? 0.2 : 0.85, p == 0 ? 0.2 : 0.85);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, left + plotW, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    Text(cr, left - 8, y + 4, std::to_string(p) + " %", 12, 1.0);
  }
  cairo_save(cr);
  cairo_translate(cr, 22, top + plotH / 2);
  cairo_rotate(cr, -1.5707963);
  Text(cr, 0, 0, "won / eaten", 14, 0.5);
  cairo_restore(cr);

  const double barW = (groupWidth - 40) / static_cast<double>(policies.size());
  for (int level = 1; level <= levels; ++level) {
    const double gx = left + groupWidth * (level - 1) + 20;
    for (size_t p = 0; p < policies.size(); ++p) {
      const BalanceCell cell = SummariseCell(runs, level, policies[p].name);
      const Colour& c = kPolicyColours[p % std::size(kPolicyColours)];
      const double x = gx + barW * p;
      const double h = plotH * cell.winRate * scale;
      cairo_set_source_rgb(cr, c.r, c.g, c.b);
      cairo_rectangle(cr, x + 2, top + plotH - h, barW - 4, h);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
      char pct[16];
      std::snprintf(pct, sizeof pct, "%.0f", cell.winRate * 100);
      // The share eaten: a dark dot with a white rim, so it shows over any bar.
      const double ey = top + plotH * (1.0 - cell.eaten * scale);
      // The win rate sits on its bar unless the dot would cover it; then it sits over the dot.
      double labelY = top + plotH - h - 5;
      if (ey + 6 > labelY - 11 && ey - 6 < labelY + 2) labelY = ey - 9;
      Text(cr, x + barW / 2, labelY, pct, 11, 0.5);
      cairo_arc(cr, x + barW / 2, ey, 5, 0, 6.2831853);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 1);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    Text(cr, gx + barW * policies.size() / 2, top + plotH + 22,
         "level " + std::to_string(level) + ": " + levelNames[static_cast<size_t>(level - 1)], 14,
         0.5, true);
  }

  // Legend under the plot.
  double lx = left;
  const double ly = top + plotH + 50;
  const char* labels[] = {"no upgrades", "after 1 loss", "after 2 losses", "after 3 losses",
                          "all maxed"};
  for (size_t p = 0; p < policies.size(); ++p) {
    const Colour& c = kPolicyColours[p % std::size(kPolicyColours)];
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, lx, ly - 11, 14, 14);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    const std::string label = p < std::size(labels) ? labels[p] : policies[p].name;
    Text(cr, lx + 20, ly, label, 12, 0.0);
    cairo_text_extents_t e;
    cairo_text_extents(cr, label.c_str(), &e);
    lx += 20 + e.x_advance + 22;
  }

  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  // The chart is drawn once, at the end of the report: cairo's and fontconfig's caches go with
  // it, so that a leak checker sees what the program itself left.
  cairo_debug_reset_static_data();
  FcFini();
  if (status != CAIRO_STATUS_SUCCESS) {
    error =
        "sinkhole: " + file + ": cannot write the chart (" + cairo_status_to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace app
