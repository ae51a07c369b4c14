"""The benchmark's M/M/1 model in SimPy 3: mean interarrival 100, mean service 80, whole time units,
exponential times through the classic 24-point function.  python3 mm1_simpy.py [TERMINATIONS]"""
import math
import random
import sys

import simpy

XS = [0, .1, .2, .3, .4, .5, .6, .7, .75, .8, .84, .88, .9, .92, .94, .95, .96, .97, .98, .99, .995, .998,
      .999, .9998]
YS = [0, .104, .222, .355, .509, .69, .915, 1.2, 1.38, 1.6, 1.83, 2.12, 2.3, 2.52, 2.81, 2.99, 3.2, 3.5, 3.9,
      4.6, 5.3, 6.2, 7, 8]


def xpdis(u):
    for i in range(1, len(XS)):
        if u <= XS[i]:
            return YS[i - 1] + (YS[i] - YS[i - 1]) * (u - XS[i - 1]) / (XS[i] - XS[i - 1])
    return YS[-1]


class Stats:
    def __init__(self, env, terminations):
        self.done = 0
        self.wait = 0
        self.busy = 0
        self.terminations = terminations
        self.finished = env.event()


def customer(env, machine, stats):
    arrived = env.now
    with machine.request() as seize:
        yield seize
        stats.wait += env.now - arrived
        service = math.floor(80 * xpdis(random.random()))
        stats.busy += service
        yield env.timeout(service)
    stats.done += 1
    if stats.done == stats.terminations:
        stats.finished.succeed()


def source(env, machine, stats):
    while True:
        yield env.timeout(math.floor(100 * xpdis(random.random())))
        env.process(customer(env, machine, stats))


def main():
    terminations = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    random.seed(1234567)
    env = simpy.Environment()
    machine = simpy.Resource(env, capacity=1)
    stats = Stats(env, terminations)
    env.process(source(env, machine, stats))
    env.run(until=stats.finished)
    print("terminations %d end %d util %.4f" % (stats.done, env.now, stats.busy / env.now))


main()
