pragma Singleton
import QtQml

// The service level as the queue rows and the statistics write it.
QtObject {
    // "-%" before the queue has taken any call; else the whole percent,
    // rounded down (a fraction such as 0.29 must not read as 28%).
    function text(queue) {
        if (!queue)
            return "0%"
        if (queue.serviceLevel === 0 && queue.total === 0)
            return "-%"
        return Math.floor(Math.round(queue.serviceLevel * 100000) / 1000) + "%"
    }
}
