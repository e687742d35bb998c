#!/usr/bin/env python3
"""Writes the curve files of the bundled example study (examples/crash_study).

The curves are synthetic but shaped like real crash signals: smooth pulses
with the timing and magnitudes of a 56 km/h full-width frontal test, a 40 km/h
sled test and a lateral thorax pendulum test, plus deterministic measurement
noise on the test channels. Nothing is random, so running the script again
gives the same files byte for byte.

Run from the repository root:

    python3 tools/make_example_curves.py

The generated files are committed; the control file, unit table and name
mapping of the example are written by hand and are not touched here.
"""

import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "crash_study")
G = 9.81  # m/s^2 per g, the factor the rating program uses


def bump(t, start, end, skew=1.0):
    """A smooth pulse: 0 outside [start, end], 1 at its peak; skew < 1 moves the peak forward."""
    if t <= start or t >= end:
        return 0.0
    s = (t - start) / (end - start)
    return math.sin(math.pi * s ** skew) ** 2


class Noise:
    """Deterministic noise in [-1, 1] from a linear congruential generator."""

    def __init__(self, seed):
        self.state = seed

    def __call__(self):
        self.state = (1103515245 * self.state + 12345) % 2 ** 31
        return 2.0 * self.state / 2 ** 31 - 1.0


def grid(start, end, step):
    count = int(round((end - start) / step)) + 1
    return [start + i * step for i in range(count)]


# ---------------------------------------------------------------------------
# Signal shapes. Every function gives the value at time t (seconds) in the
# physical unit named in its comment; p holds the parameters of one test or
# of the simulation.

def head_acc_x(t, p):  # g
    pre = -p["pre"] * bump(t, 0.008, 0.060)
    main = -p["peak"] * bump(t, 0.052 + p["shift"], 0.118 + p["shift"] - p["narrow"], 0.8)
    ring = p["ring"] * math.sin(2 * math.pi * 120 * t) * bump(t, 0.060, 0.130)
    return pre + main + ring


def chest_acc_x(t, p):  # g
    early = -6.0 * bump(t, 0.010 + p["shift"], 0.040 + p["shift"])
    main = -p["peak"] * bump(t, 0.025 + p["shift"], 0.115 + p["shift"], 0.9)
    return early + main


def chest_deflection(t, p):  # mm, compression negative
    return -p["peak"] * bump(t, 0.035 + p["shift"], 0.140 + p["shift"], 0.75)


def femur_force(t, p):  # kN, compression negative
    first = -p["peak"] * bump(t, 0.018 + p["shift"], 0.070 + p["shift"], 0.9)
    second = -1.2 * bump(t, 0.060 + p["shift"], 0.100 + p["shift"])
    return first + second


def sled_chest_acc(t, p):  # g
    return -p["peak"] * bump(t, 0.020 + p["shift"], 0.100 + p["shift"], 0.85)


def sled_pelvis_acc(t, p):  # g
    return -p["peak"] * bump(t, 0.015 + p["shift"], 0.090 + p["shift"], 0.9)


def sled_belt_force(t, p):  # kN
    return p["peak"] * bump(t, 0.015 + p["shift"], 0.110 + p["shift"], 0.8)


def pendulum_force(t):  # kN, the thorax model's response
    return 5.3 * bump(t, 0.0005, 0.0335, 0.72)


def pendulum_force_target(t_ms):  # kN, the centre of the biofidelity corridor
    return 5.0 * bump(t_ms / 1000.0, 0.0, 0.030, 0.75)


def rib_deflection(t):  # mm
    return 38.0 * bump(t, 0.002, 0.045, 0.8)


def t1_acc_y(t):  # g
    return 27.0 * bump(t, 0.004, 0.030, 0.85)


# ---------------------------------------------------------------------------
# Writers

def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", newline="\n") as out:
        out.write(text)


def xydata(curves):
    """curves: list of (name, [(x, y), ...])."""
    lines = []
    for name, points in curves:
        lines.append("XYDATA, %s\n" % name)
        lines.extend("%.6g %.6g\n" % (x + 0.0, y + 0.0) for x, y in points)
        lines.append("ENDATA\n")
    return "".join(lines)


def iso_channel(test, edition, code, name, unit, first, step, values):
    head = [
        ("Instrumentation standard", "ISO 6487"),
        ("Data format edition number", edition),
        ("Laboratory test ref. number", test),
        ("Name of the channel", name),
        ("Channel code", code),
        ("Unit", unit),
        ("Reference system", "G"),
        ("Channel frequency class", "NOVALUE"),
        ("Channel amplitude class", "NOVALUE"),
        ("Sampling interval", "%.6f" % step),
        ("Time of first sample", "%.6f" % first),
        ("Number of samples", "%d" % len(values)),
        ("Data status", "OK"),
    ]
    text = "".join("%-31s:%s\n" % item for item in head)
    return text + "".join("%.5f\n" % v for v in values)


# Frontal test channels: code (unfiltered, last character 0), description,
# unit, shape, noise amplitude, parameters of T2301, T2302 and the simulation
# (name in the simulation file, factor from the unit above to mm-t-s).
FRONTAL = [
    ("11HEAD0000H3ACX0", "Head acceleration X", "g", head_acc_x, 0.4,
     dict(peak=46.0, pre=3.0, shift=0.0, narrow=0.0, ring=1.5),
     dict(peak=49.0, pre=3.3, shift=0.0015, narrow=0.0, ring=1.2),
     ("HEAD_ACC_X", dict(peak=52.0, pre=2.5, shift=-0.002, narrow=0.003, ring=0.8), G * 1000.0)),
    ("11CHST0000H3ACX0", "Chest acceleration X", "g", chest_acc_x, 0.3,
     dict(peak=38.0, shift=0.0), dict(peak=40.0, shift=0.001),
     ("CHEST_ACC_X", dict(peak=41.5, shift=-0.0015), G * 1000.0)),
    ("11CHST0000H3DSX0", "Chest deflection", "mm", chest_deflection, 0.05,
     dict(peak=31.0, shift=0.0), dict(peak=33.5, shift=0.002),
     ("CHEST_DEFL", dict(peak=29.0, shift=-0.001), 1.0)),
    ("11FEMRLE00H3FOZ0", "Femur left force Z", "kN", femur_force, 0.02,
     dict(peak=3.6, shift=0.0), dict(peak=3.2, shift=0.001),
     ("FEMUR_L_FZ", dict(peak=4.1, shift=-0.001), 1000.0)),
    ("11FEMRRI00H3FOZ0", "Femur right force Z", "kN", femur_force, 0.02,
     dict(peak=2.9, shift=0.0005), dict(peak=3.1, shift=0.0012),
     ("FEMUR_R_FZ", dict(peak=3.4, shift=-0.0005), 1000.0)),
]


def frontal_tests():
    times = grid(-0.010, 0.150, 0.0001)
    for index, test in enumerate(("T2301", "T2302")):
        edition = "1.0" if test == "T2301" else "1.6"
        channels = []
        for number, (code, name, unit, shape, amplitude, *params) in enumerate(FRONTAL, start=1):
            noise = Noise(1000 * (index + 1) + number)
            values = [shape(t, params[index]) + amplitude * noise() for t in times]
            channels.append((number, code, iso_channel(test, edition, code, name, unit, times[0], 0.0001, values)))
        main = [
            ("Data format edition number", edition),
            ("Laboratory name", "Example Crash Laboratory"),
            ("Laboratory contact name", "Test engineer"),
            ("Laboratory test ref. number", test),
            ("Title", "Full-width rigid barrier 56 km/h"),
            ("Date of the test", "2023-04-1%d" % (index + 7)),
            ("Type of the test", "FW56"),
            ("Impact speed", "56.0"),
            ("Number of test objects", "1"),
            ("Name of test object 1", "Compact sedan"),
            ("Driver position object 1", "L"),
            ("Occupant type 1", "H3 50th male"),
            ("Number of channels", "%d" % len(channels)),
        ]
        if test == "T2301":
            # Edition 1.0: the main file lists the channels, which lie beside it.
            listing = "".join("%-31s:%s\n" % ("Name of channel %03d" % n, code) for n, code, _ in channels)
            write("tests/%s/%s.mme" % (test, test), "".join("%-31s:%s\n" % item for item in main) + listing)
            for n, _, text in channels:
                write("tests/%s/%s.%03d" % (test, test, n), text)
        else:
            # Edition 1.6: the channel list and the channels live in CHANNEL/.
            write("tests/%s/%s.mme" % (test, test), "".join("%-31s:%s\n" % item for item in main))
            listing = "".join("%-31s:%s\n" % ("Name of channel %03d" % n, code) for n, code, _ in channels)
            write("tests/%s/CHANNEL/%s.chn" % (test, test),
                  "%-31s:%d\n" % ("Number of channels", len(channels)) + listing)
            for n, _, text in channels:
                write("tests/%s/CHANNEL/%s.%03d" % (test, test, n), text)


def frontal_simulation():
    times = grid(0.0, 0.150, 0.0001)
    curves = []
    for code, name, unit, shape, amplitude, _, _, (sim_name, params, factor) in FRONTAL:
        curves.append((sim_name, [(t, shape(t, params) * factor) for t in times]))
    # A channel that the study does not rate: it stays unmatched.
    curves.append(("PELVIS_ACC_X", [(t, -35.0 * bump(t, 0.02, 0.11) * G * 1000.0) for t in times]))
    write("simulation/fw56_driver.dat", xydata(curves))


SLED = [
    ("11CHST0000H3ACX0", sled_chest_acc, 0.25, dict(peak=28.0, shift=0.0), dict(peak=30.0, shift=0.003),
     1.0, G * 1000.0),
    ("11PELV0000H3ACX0", sled_pelvis_acc, 0.25, dict(peak=32.0, shift=0.0), dict(peak=29.0, shift=-0.001),
     1.0, G * 1000.0),
    ("11SEBE0000B3FO00", sled_belt_force, 0.02, dict(peak=6.5, shift=0.0), dict(peak=7.1, shift=0.002),
     1000.0, 1000.0),
]


def sled():
    # The test was exported in m-kg-s with accelerations in g; the simulation in mm-t-s.
    test_times = grid(-0.005, 0.120, 0.0001)
    sim_times = grid(0.0, 0.120, 0.0002)
    test_curves, sim_curves = [], []
    for number, (code, shape, amplitude, test, sim, test_factor, sim_factor) in enumerate(SLED, start=1):
        noise = Noise(3000 + number)
        test_curves.append((code, [(t, (shape(t, test) + amplitude * noise()) * test_factor) for t in test_times]))
        sim_curves.append((code, [(t, shape(t, sim) * sim_factor) for t in sim_times]))
    write("tests/S0412_sled40.dat", xydata(test_curves))
    write("simulation/sled40.dat", xydata(sim_curves))


def pendulum():
    times = grid(0.0, 0.060, 0.0001)
    write("simulation/pendulum_thorax.dat", xydata([
        ("D0PEND0000WSFOY0", [(t, pendulum_force(t) * 1000.0) for t in times]),
        ("11TRRI0200WSDSY0", [(t, rib_deflection(t)) for t in times]),
        ("11THSP0100WSACY0", [(t, t1_acc_y(t) * G * 1000.0) for t in times]),
    ]))
    # Corridor files are in the internal units of the example (ms, kN, mm, g).
    corridor_times = [0.5 * i for i in range(0, 81)]
    lower = [(t, max(0.0, 0.8 * pendulum_force_target(t) - 0.3)) for t in corridor_times]
    upper = [(t, 1.2 * pendulum_force_target(t) + 0.5) for t in corridor_times]
    write("corridors/pendulum_force.dat", xydata([("lower", lower), ("upper", upper)]))
    write("corridors/rib_deflection.dat", xydata([("lower", [(0.0, 30.0), (60.0, 30.0)]),
                                                  ("upper", [(0.0, 42.0), (60.0, 42.0)])]))
    write("corridors/t1_acceleration.dat", xydata([("limit", [(0.0, 25.0), (60.0, 25.0)])]))


if __name__ == "__main__":
    frontal_tests()
    frontal_simulation()
    sled()
    pendulum()
