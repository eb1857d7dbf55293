#!/usr/bin/env python3
"""Draws the balance report from the autopilot's figures.

Usage: balance-report.py DIR
Reads every DIR/*.jsonl (one JSON line a level, as `runner --json` writes them), writes the
plots as PNG files, DIR/report.html (which opens from the file system) and DIR/tables.md (the
same figures as text tables).
"""

import base64
import html
import io
import json
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

RACERS = ["Player", "Rivals1", "Rivals2"]
TIER_COLOURS = ["#b87333", "#a8a9ad", "#e6b422"]  # bronze, silver, gold
PLACE_COLOURS = ["#e6b422", "#a8a9ad", "#b87333", "#666666"]
PRICES = [150, 240, 380, 600, 950, 1500, 2500, 4000, 6400, 9000]
GATES = 5


def load(folder):
    runs = {}
    for path in sorted(folder.glob("*.jsonl")):
        lines = [json.loads(line) for line in path.read_text().splitlines() if line.strip()]
        if lines:
            runs[path.stem] = lines
    return runs


def skill_runs(runs):
    """The runs that differ by skill only (all with the same shop policy), by rising skill."""
    chosen = [(name, levels) for name, levels in runs.items() if levels[0]["shop"] == "cheapest"]
    return sorted(chosen, key=lambda item: item[1][0]["skill"])


def label(levels):
    first = levels[0]
    return f"skill {first['skill']:.1f}, shop {first['shop']}"


def png(fig):
    buffer = io.BytesIO()
    fig.savefig(buffer, format="png", dpi=96, bbox_inches="tight")
    plt.close(fig)
    return buffer.getvalue()


def tier_shares(levels, racer="Player"):
    """For each gate, the share of levels that gave tier 0, 1 and 2."""
    shares = []
    for gate in range(GATES):
        tiers = [lv["tiers"][racer][gate] for lv in levels if len(lv["tiers"][racer]) > gate]
        n = max(len(tiers), 1)
        shares.append([sum(1 for t in tiers if t == k) / n for k in range(3)])
    return shares


def plot_counts(runs):
    sk = skill_runs(runs)
    fig, axes = plt.subplots(1, GATES, figsize=(16, 4), sharey=True)
    for gate, ax in enumerate(axes):
        data = [[lv["carried"]["Player"][gate] for lv in levels if len(lv["carried"]["Player"]) > gate]
                for _, levels in sk]
        ax.boxplot(data, labels=[f"{levels[0]['skill']:.1f}" for _, levels in sk])
        ax.axhline(15.5, color=TIER_COLOURS[1], linestyle="--", linewidth=1)
        ax.axhline(26.5, color=TIER_COLOURS[2], linestyle="--", linewidth=1)
        ax.set_title("level-end gate" if gate == GATES - 1 else f"gate {gate + 1}")
        ax.set_xlabel("skill")
    axes[0].set_ylabel("money carried into the gate")
    fig.suptitle("Money the runner carries into each gate, by skill (dashed: tier 1 at 16, tier 2 at 27)")
    return png(fig)


def plot_tiers(runs):
    sk = skill_runs(runs)
    fig, axes = plt.subplots(1, len(sk), figsize=(4 * len(sk), 3.6), sharey=True)
    if len(sk) == 1:
        axes = [axes]
    for ax, (_, levels) in zip(axes, sk):
        shares = tier_shares(levels)
        bottom = [0.0] * GATES
        for tier in range(3):
            values = [s[tier] for s in shares]
            ax.bar(range(1, GATES + 1), values, bottom=bottom, color=TIER_COLOURS[tier], label=f"tier {tier}")
            bottom = [b + v for b, v in zip(bottom, values)]
        ax.set_title(f"skill {levels[0]['skill']:.1f}")
        ax.set_xlabel("gate (5: level end)")
    axes[0].set_ylabel("share of levels")
    axes[-1].legend(loc="lower right")
    fig.suptitle("The runner's tier at each gate, by skill")
    return png(fig)


def plot_rival_tiers(runs):
    sk = skill_runs(runs)
    fig, ax = plt.subplots(figsize=(8, 3.6))
    names = []
    rows = []
    for _, levels in sk:
        for racer in RACERS:
            tiers = [t for lv in levels for t in lv["tiers"][racer]]
            n = max(len(tiers), 1)
            rows.append([sum(1 for t in tiers if t == k) / n for k in range(3)])
            names.append(f"{racer}\n{levels[0]['skill']:.1f}")
    bottom = [0.0] * len(rows)
    for tier in range(3):
        values = [r[tier] for r in rows]
        ax.bar(range(len(rows)), values, bottom=bottom, color=TIER_COLOURS[tier], label=f"tier {tier}")
        bottom = [b + v for b, v in zip(bottom, values)]
    ax.set_xticks(range(len(rows)), names, fontsize=7)
    ax.set_ylabel("share of gates")
    ax.legend(loc="lower right")
    ax.set_title("Tiers of all three racers over all gates, by the runner's skill")
    return png(fig)


def plot_places(runs):
    sk = skill_runs(runs)
    fig, ax = plt.subplots(figsize=(7, 3.6))
    bottom = [0.0] * len(sk)
    for place in (1, 2, 3, 0):
        values = [sum(1 for lv in levels if lv["place"] == place) / len(levels) for _, levels in sk]
        ax.bar(range(len(sk)), values, bottom=bottom, color=PLACE_COLOURS[place - 1 if place else 3],
               label=f"place {place}" if place else "no arrival")
        bottom = [b + v for b, v in zip(bottom, values)]
    ax.set_xticks(range(len(sk)), [f"skill {levels[0]['skill']:.1f}" for _, levels in sk])
    ax.set_ylabel("share of levels")
    ax.legend(loc="lower right", fontsize=8)
    ax.set_title("The runner's place at the finish, by skill")
    return png(fig)


def plot_payouts(runs):
    fig, ax = plt.subplots(figsize=(10, 3.6))
    for _, levels in sorted(runs.items()):
        ax.plot([lv["level"] for lv in levels], [lv["payout"] for lv in levels], linewidth=1, label=label(levels))
    ax.set_xlabel("level")
    ax.set_ylabel("payout")
    ax.legend(fontsize=7)
    ax.set_title("Payout per level (medals x zone x income)")
    return png(fig)


def plot_balance(runs):
    fig, ax = plt.subplots(figsize=(10, 4.2))
    for _, levels in sorted(runs.items()):
        xs = [lv["level"] for lv in levels]
        line, = ax.plot(xs, [lv["balance"] for lv in levels], linewidth=1.2, label=label(levels))
        bought = [lv for lv in levels if lv["bought"]["income"] or lv["bought"]["headStart"]]
        # A purchase happens on the main screen before the level; its balance is the one after it.
        ax.scatter([lv["level"] for lv in bought], [lv["balance"] for lv in bought], s=14, color=line.get_color(),
                   marker="v", zorder=3)
    ax.set_xlabel("level")
    ax.set_ylabel("balance after the level")
    ax.legend(fontsize=7)
    ax.set_title("The balance over levels (triangles: levels that began with a purchase)")
    return png(fig)


def affordable(levels):
    """The first level whose balance reaches each price: after it, the next main screen can pay."""
    out = []
    for price in PRICES:
        first = next((lv["level"] for lv in levels if lv["balance"] >= price), None)
        out.append(first)
    return out


def purchase_levels(levels, key):
    """The level on whose main screen each step of an upgrade was bought, step 1 first."""
    out = []
    for lv in levels:
        out.extend([lv["level"]] * lv["bought"][key])
    return out


def plot_affordable(runs):
    fig, ax = plt.subplots(figsize=(8, 3.6))
    for name, levels in sorted(runs.items()):
        if levels[0]["shop"] != "none":
            continue
        steps = affordable(levels)
        xs = [i for i, s in enumerate(steps) if s is not None]
        ax.plot([PRICES[i] for i in xs], [steps[i] for i in xs], marker="o", label=label(levels))
    ax.set_xscale("log")
    ax.set_xlabel("price step")
    ax.set_ylabel("first level it is affordable")
    ax.legend(fontsize=7)
    ax.set_title("When each price step is first affordable, buying nothing")
    return png(fig)


def table(headers, rows):
    lines = ["| " + " | ".join(headers) + " |", "|" + "---|" * len(headers)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def tables(runs):
    sk = skill_runs(runs)
    out = []
    rows = []
    for _, levels in sk:
        for racer in RACERS:
            tiers = [t for lv in levels for t in lv["tiers"][racer]]
            counts = [c for lv in levels for c in lv["carried"][racer]]
            mean = sum(counts) / max(len(counts), 1)
            rows.append([f"{levels[0]['skill']:.1f}", racer] + [tiers.count(k) for k in range(3)] + [f"{mean:.1f}"])
    out.append("Tiers at the gates (all five gates of every level)\n\n" +
               table(["skill", "racer", "tier 0", "tier 1", "tier 2", "mean carried"], rows))
    rows = []
    for _, levels in sk:
        places = [lv["place"] for lv in levels]
        rows.append([f"{levels[0]['skill']:.1f}", places.count(1), places.count(2), places.count(3), places.count(0)])
    out.append("The runner's places\n\n" + table(["skill", "1st", "2nd", "3rd", "none"], rows))
    rows = []
    for _, levels in sorted(runs.items()):
        pays = [lv["payout"] for lv in levels]
        bought = sum(lv["bought"]["income"] + lv["bought"]["headStart"] for lv in levels)
        rows.append([label(levels), f"{sum(pays) / len(pays):.1f}", min(pays), max(pays), levels[-1]["balance"],
                     bought, f"{levels[-1]['startSpeed']:.1f}"])
    out.append("Payouts\n\n" + table(["run", "mean", "min", "max", "final balance", "purchases", "last start speed"],
                                     rows))
    rows = []
    for _, levels in sorted(runs.items()):
        if levels[0]["shop"] == "none":
            rows.append([label(levels)] + [s if s is not None else "-" for s in affordable(levels)])
    out.append("First level after which each price step is affordable (buying nothing)\n\n" +
               table(["run"] + [str(p) for p in PRICES], rows))
    rows = []
    for _, levels in sorted(runs.items()):
        if levels[0]["shop"] == "none":
            continue
        for key, name in (("income", "income"), ("headStart", "head start")):
            steps = purchase_levels(levels, key)[:len(PRICES)]
            if steps:
                rows.append([label(levels), name] + steps + ["-"] * (len(PRICES) - len(steps)))
    out.append("Level on whose main screen each upgrade step was bought\n\n" +
               table(["run", "upgrade"] + [str(p) for p in PRICES], rows))
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = pathlib.Path(sys.argv[1])
    runs = load(folder)
    if not runs:
        print(f"balance-report: no figures in {folder}", file=sys.stderr)
        return 1
    plots = [
        ("counts", "Money carried into each gate", plot_counts(runs)),
        ("tiers", "Tiers by gate and skill", plot_tiers(runs)),
        ("rival-tiers", "Tiers of all racers", plot_rival_tiers(runs)),
        ("places", "Places by skill", plot_places(runs)),
        ("payouts", "Payouts per level", plot_payouts(runs)),
        ("balance", "Balance over levels", plot_balance(runs)),
        ("affordable", "Price steps", plot_affordable(runs)),
    ]
    for name, _, data in plots:
        (folder / f"{name}.png").write_bytes(data)
    text = tables(runs)
    (folder / "tables.md").write_text("\n\n".join(text) + "\n")
    levels = max(len(v) for v in runs.values())
    parts = [f"<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Balance report</title>",
             "<style>body{font-family:sans-serif;max-width:1100px;margin:2em auto;color:#222}"
             "img{max-width:100%}pre{background:#f4f4f4;padding:1em;overflow-x:auto}</style></head><body>",
             f"<h1>Balance report</h1><p>{len(runs)} runs of {levels} levels each, from a fresh store, "
             "played by the autopilot.</p>"]
    for _, title, data in plots:
        # Embedded, so the page is one file that opens anywhere.
        parts.append(f"<h2>{html.escape(title)}</h2><img alt=\"{html.escape(title)}\" "
                     f"src=\"data:image/png;base64,{base64.b64encode(data).decode()}\">")
    parts.append("<h2>Tables</h2>")
    for block in text:
        parts.append(f"<pre>{html.escape(block)}</pre>")
    parts.append("</body></html>")
    (folder / "report.html").write_text("\n".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
