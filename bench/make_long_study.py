#!/usr/bin/env python3
"""A long study for whole-process timings of the rating program.

    bench/make_long_study.py DIR METHOD SIGNALS FILES POINTS
    cd DIR && INST_PATH=<repository> /usr/bin/time VELKrate -p study.ctl </dev/null

METHOD is VELK or ISO18571; each of the FILES XYDATA files holds SIGNALS
curves of about POINTS points at 100 kHz (a pulse, a little later and larger
from file to file). The figures of the speed work were taken with
"VELK 20 3 20001" and "ISO18571 1 2 N" for N = 4096, 32768 and 65536.
"""
import math, os, sys
d, method, nsig, nfiles, npts = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
os.makedirs(d, exist_ok=True)
names = ["11HEAD00%02dH3ACX" % i for i in range(nsig)]
step = 1e-5
for f in range(nfiles):
    with open(os.path.join(d, "run%d.dat" % f), "w") as out:
        for s, name in enumerate(names):
            out.write("XYDATA, %s0\n" % name)
            n = npts + 7 * f
            late = 0.0003 * f
            for i in range(n):
                t = i * step
                u = t - late
                pulse = math.sin(math.pi * u / (npts * step)) * (1 + 0.05 * f + 0.01 * s) + 0.02 * math.sin(9000 * t + s)
                out.write("%.8g %.8g\n" % (t, 500 * pulse))
            out.write("ENDATA\n")
sig_lines = "\n".join("%s 1 x x x x x x x x x x NOTSPEC x x x x B" % n for n in names)
files = "\n".join("run%d.dat 0.0 m-kg-s n" % f for f in range(nfiles))
with open(os.path.join(d, "study.ctl"), "w") as out:
    out.write("""BEGIN GLOBAL_PARAMETERS
DES_MOD long
DES_GLO long
K 2
a_0/b_0 0.05 0.5
a_sigma/b_sigma 0.5 1.0
K_V 2
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
D_MIN 0.01
D_MAX 0.1
INT_MIN 0.8
G_1 0.5
G_2 0.5
T_MIN/T_MAX automatic automatic
Y_NORM extremum
A_THRES 0.05
B_THRES 0.1
A_EVAL 0.1
B_DELTA_END 0
MIN_NORM 0.05
ISONAME_1-2/11-12 yes yes
WF_NORM yes
OUTPUT_FORMAT hypergraph
EXPORT_CURVES no
PreT_LC/PostT_LC 0.1 0.1
FONT_SMALL 12px
FONT_LARGE 16px
END GLOBAL_PARAMETERS

BEGIN LOADCASE
NAM_LC Long
DES_LC long
METHOD %s
WF_LC 1
BEGIN SIGNALS
%s
END SIGNALS
BEGIN DATAFILES
%s
END DATAFILES
END LOADCASE
""" % (method, sig_lines, files))
